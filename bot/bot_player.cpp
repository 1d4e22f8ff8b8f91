#include "bot/bot_player.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_system.h"
#include "game/drone/controller_ui_handler.h"
#include "game/drone/drone_camera_controller.h"
#include "engine/ui/image.h"
#include "game/enemies/ai_enemy_handler.h"
#include "bot/arena.h"
#include "bot/bomb_aim.h"
#include "game/weapons/weapon_controller.h"
#include "game/weapons/weapon_launcher.h"
#include "sdk/ads/local_ad_screen.h"
#include "sdk/service_hub.h"
#include "sim/scenario_steps.h"

namespace dovra::bot {

namespace {
constexpr const char* kPanel = "Canvas/IntractableUI/WeaponPanel/";
constexpr float kBulletSpeed = 250.0f;  // the gun's bullet, m/s
constexpr int kAimFinger = 0, kFireFinger = 1, kTapFinger = 2;
constexpr double kErrorRedraw = 1.0;    // seconds between two corrections of the aim
// The weapon buttons: gun, bombs, rockets, cluster bombs, rocket salvo.
constexpr int kGun = 0, kBomb = 1, kRocket = 2, kCluster = 3;
constexpr float kBlastRadius = 8.0f;    // m: what a player takes one bomb to cover
constexpr float kSlowTarget = 4.5f;     // m/s: walkers and tanks, not armoured cars
constexpr float kBombTolerance = 8.0f;  // a bomb's release tolerance, in units of the fire tolerance

Vec3 AimPoint(AI_EnemyHandler& h) {
  if (const Collider* c = h.GetComponent<Collider>()) return h.transform().TransformPoint(c->center);
  return h.transform().position();
}

DroneCameraController* AimOf(GameObject* drone) {
  return drone ? drone->GetComponentInChildren<DroneCameraController>() : nullptr;
}
}  // namespace

BotPlayer::BotPlayer(PlaySession& s, const SkillProfile& profile, uint32_t seed)
    : s_(s), p_(profile), rng_(seed) {
  fx_ = float(s_.def().screenWidth) * 0.5f;
  fy_ = float(s_.def().screenHeight) * 0.5f;
}

float BotPlayer::Gauss() {
  // Box-Muller on the bot's own generator, so a seed gives the same hand on every machine.
  const float u1 = std::max(rng_.Range(0.0f, 1.0f), 1e-6f);
  const float u2 = rng_.Range(0.0f, 1.0f);
  return std::sqrt(-2.0f * std::log(u1)) * std::cos(6.2831853f * u2);
}

void BotPlayer::Changed() { changedAt_ = s_.rt().time().realtimeSinceStartup; }
bool BotPlayer::Waited(double seconds) { return s_.rt().time().realtimeSinceStartup - changedAt_ >= seconds; }

bool BotPlayer::Showing(GameObject* obj) const { return obj && obj->activeInHierarchy(); }
bool BotPlayer::Showing(const std::string& path) const { return Showing(s_.rt().Find(path)); }

bool BotPlayer::Tap(GameObject* button) {
  if (tapping_ || !Showing(button)) return false;
  if (const Button* b = button->GetComponent<Button>(); b && !b->interactable) return false;
  const Rect r = s_.rt().Get<UiSystem>().ScreenRect(*button);
  tapAt_ = (r.min + r.max) * 0.5f;
  s_.Step({{"pointer", "down"}, {"id", kTapFinger}, {"x", tapAt_.x}, {"y", tapAt_.y}});
  tapping_ = true;
  return true;
}
bool BotPlayer::Tap(const std::string& path) { return Tap(s_.rt().Find(path)); }

bool BotPlayer::StartPlay() {
  if (started_) return true;
  if (tapping_) {
    s_.Step({{"pointer", "up"}, {"id", kTapFinger}, {"x", tapAt_.x}, {"y", tapAt_.y}});
    tapping_ = false;
    started_ = true;
    Changed();
    return true;
  }
  const std::string path = "Canvas/ObjectivePanel/TopToContinue";
  if (!Showing(path)) {
    Changed();
    return false;
  }
  if (Waited(p_.reaction)) Tap(path);
  return false;
}

void BotPlayer::BeginRound() {
  Release();
  started_ = false;
  seen_.clear();
  target_.Reset();
  popUp_.clear();
  Changed();
}

void BotPlayer::PlayStarted() {
  if (tapping_) {
    s_.Step({{"pointer", "up"}, {"id", kTapFinger}, {"x", tapAt_.x}, {"y", tapAt_.y}});
    tapping_ = false;
  }
  if (!started_) Changed();
  started_ = true;
}

void BotPlayer::Act() {
  if (tapping_) {  // the tapping finger lifts one frame after it touched
    s_.Step({{"pointer", "up"}, {"id", kTapFinger}, {"x", tapAt_.x}, {"y", tapAt_.y}});
    tapping_ = false;
    return;
  }
  if (HandlePopUps()) {
    HoldFire(false);
    return;
  }
  const Arena arena = ArenaOf(s_.rt());
  Look();
  DroneCameraController* aim = AimOf(arena.drone);
  Controller_UI_Handler* ui = Controller_UI_Handler::Instance(s_.rt());
  if (!arena.root || arena.over || !aim || !aim->cam || !ui || !ui->weapon) {
    HoldFire(false);
    return;
  }
  const Seen* target = ChooseTarget();
  if (!target) {
    HoldFire(false);
    Search();
    return;
  }
  if (!Waited(p_.reaction)) return;  // still taking in the new target
  const int wanted = ChooseWeapon(*target);
  if (wanted != ui->WeaponIndex) {
    HoldFire(false);
    if (SelectWeapon(wanted)) return;
  }
  if (WeaponLauncher* weapon = ui->weapon->GetCurrentWeapon()) AimAt(*target, *weapon);
}

void BotPlayer::Release() {
  HoldFire(false);
  if (aiming_) s_.Step({{"pointer", "up"}, {"id", kAimFinger}, {"x", fx_}, {"y", fy_}});
  aiming_ = false;
  if (tapping_) s_.Step({{"pointer", "up"}, {"id", kTapFinger}, {"x", tapAt_.x}, {"y", tapAt_.y}});
  tapping_ = false;
}

// Offers that interrupt play: the ammunition pop-up, the health refill button, the
// not-enough-coins panel and an advertisement being watched.
bool BotPlayer::HandlePopUps() {
  // A full-screen ad the bot did not ask for (free mode's forced interstitial): looked at for a
  // moment, then closed.
  if (popUp_ != "ad" && s_.rt().Get<ServiceHub>().adScreen().Current()) {
    if (popUp_ != "forced ad") {
      popUp_ = "forced ad";
      Changed();
    }
    if (Waited(p_.reaction + 1.0)) {
      try {
        s_.Step({{"ad", "close"}});
        ++forcedAds;
      } catch (const BadScenario&) {
      }
      popUp_.clear();
      Changed();
    }
    return true;
  }
  if (popUp_ == "forced ad") {  // it went away by itself
    popUp_.clear();
    Changed();
  }
  if (popUp_ == "ad") {
    // The ad comes after the ad-break panel; once on screen it is watched to its reward and
    // closed. An ad that never comes is given up after a while.
    if (!Waited(p_.reaction + 1.0)) return true;
    bool closed = false;
    try {
      s_.Step({{"ad", "reward"}});
    } catch (const BadScenario&) {
    }
    try {
      s_.Step({{"ad", "close"}});
      closed = true;
    } catch (const BadScenario&) {
    }
    if (closed || Waited(p_.reaction + 12.0)) {
      popUp_.clear();
      Changed();
    }
    return true;
  }
  const char* kNotCash = "Canvas/NotCashPanel/CloseButton";
  const char* kAmmo = "Canvas/AmmoRefillPopUp";
  const char* kHealth = "Canvas/HUD/HealthRefillAdButton";
  // Free mode's offer has its advertisement and its coin button side by side.
  const std::string kHealthAd = s_.rt().Find(std::string(kHealth) + "/AdButton") ? std::string(kHealth) + "/AdButton" : kHealth;
  std::string showing = Showing(kNotCash) ? kNotCash : Showing(kAmmo) ? kAmmo : "";
  // The health refill once the bar is low, or at once when the drone has been shot down and its
  // wingman holds on alone (the bar shows the pair's health, the picture is lost).
  if (showing.empty() && p_.takesRefills && Showing(kHealth) && (HealthShown() < p_.refillBelow || DroneDown())) showing = kHealth;
  if (showing.empty()) {
    if (!popUp_.empty()) Changed();
    popUp_.clear();
    return false;
  }
  if (popUp_ != showing) {
    popUp_ = showing;
    Changed();
  }
  if (!Waited(p_.reaction)) return true;
  if (showing == kNotCash) {
    Tap(kNotCash);
  } else if (showing == kAmmo) {
    if (!p_.takesRefills) {
      Tap(std::string(kAmmo) + "/CancelButton");
    } else if (Tap(std::string(kAmmo) + "/AdButton")) {
      ++ammoRefills;
      popUp_ = "ad";
      Changed();
    }
  } else if (Tap(kHealthAd)) {
    ++healthRefills;
    popUp_ = "ad";
    Changed();
  }
  return true;
}

bool BotPlayer::DroneDown() const {
  const GameObject* drone = ArenaOf(s_.rt()).drone;
  return !drone || !drone->activeInHierarchy();
}

// What the health bar of the in-level display shows, 0..1.
float BotPlayer::HealthShown() const {
  const Image* bar = ArenaOf(s_.rt()).healthBar;
  return bar ? bar->fillAmount : 1.0f;
}

// The enemies of the level being played as the drone's camera shows them.
void BotPlayer::Look() {
  if (GameObject* root = ArenaOf(s_.rt()).root) {
    std::vector<AI_EnemyHandler*> all;
    root->GetComponentsInChildren(all, true);
    for (AI_EnemyHandler* h : all)
      if (std::none_of(seen_.begin(), seen_.end(), [h](const Seen& t) { return t.handler.get() == h; }))
        seen_.push_back(Seen{h});
  }
  std::erase_if(seen_, [](const Seen& t) { return !t.handler; });
  for (Seen& t : seen_) {
    const Vec3 p = AimPoint(*t.handler.get());
    if (t.placed) t.velocity = (p - t.point) / float(PlaySession::kFrame);
    t.point = p;
    t.placed = true;
  }
}

const BotPlayer::Seen* BotPlayer::ChooseTarget() {
  DroneCameraController* aim = AimOf(ArenaOf(s_.rt()).drone);
  Camera* cam = aim ? aim->MainCamera.get() : nullptr;
  if (!cam) return nullptr;
  const float w = float(s_.def().screenWidth), h = float(s_.def().screenHeight);
  const Seen* best = nullptr;
  float bestD = 1e30f;
  for (const Seen& t : seen_) {
    AI_EnemyHandler* e = t.handler.get();
    if (e->IsKilled || !e->gameObject().activeInHierarchy()) continue;
    const Vec3 sp = cam->WorldToScreenPoint(t.point);
    if (sp.z <= 0.0f || sp.x < 0.0f || sp.x > w || sp.y < 0.0f || sp.y > h) continue;  // off screen
    if (e == target_.get()) return &t;  // keeps its target while it shows
    const float d = std::hypot(sp.x - w * 0.5f, sp.y - h * 0.5f);
    if (d < bestD) bestD = d, best = &t;
  }
  if (best) {
    target_ = best->handler;
    errorDrawnAt_ = -1e9;
    Changed();
  }
  return best;
}

int BotPlayer::ChooseWeapon(const Seen& target) const {
  if (p_.weapons == WeaponChoice::GunOnly) return 0;
  Controller_UI_Handler* ui = Controller_UI_Handler::Instance(s_.rt());
  auto usable = [&](int i) {
    if (!ui || size_t(i) >= ui->WeaponButton.size() || size_t(i) >= ui->weapon->WeaponLists.size()) return false;
    if (size_t(i) < ui->WeaponLock.size() && Showing(ui->WeaponLock[size_t(i)].get())) return false;
    const WeaponLauncher* l = ui->weapon->WeaponLists[size_t(i)].get();
    return l && (l->InfinityAmmo || l->Ammo > 0);
  };
  if (target.handler->IsVehicle && usable(kRocket)) return kRocket;
  int near = 0;  // enemies within a bomb's blast of the target
  for (const Seen& t : seen_)
    if (!t.handler->IsKilled && t.handler->gameObject().activeInHierarchy() && glm::distance(t.point, target.point) < kBlastRadius)
      ++near;
  // Bombs on slow targets within their reach: a group on foot, or a tank once the rockets are gone.
  const bool slow = glm::length(Vec2(target.velocity.x, target.velocity.z)) < kSlowTarget;
  if (slow && (near >= 2 || target.handler->IsVehicle) && BombReaches(target)) {
    if (near >= 3 && usable(kCluster)) return kCluster;
    if (usable(kBomb)) return kBomb;
    if (usable(kCluster)) return kCluster;
  }
  if (near >= 3 && usable(kRocket)) return kRocket;
  return kGun;
}

// Whether a bomb released now could come down on the target (from the bomb bay, at the camera's
// highest aim).
bool BotPlayer::BombReaches(const Seen& target) const {
  Controller_UI_Handler* ui = Controller_UI_Handler::Instance(s_.rt());
  DroneCameraController* aim = AimOf(ArenaOf(s_.rt()).drone);
  if (!ui || !ui->weapon || size_t(kBomb) >= ui->weapon->WeaponLists.size() || !aim) return false;
  const WeaponLauncher* bay = ui->weapon->WeaponLists[size_t(kBomb)].get();
  return bay && BombLead(bay->transform().position(), target.point, target.velocity, -aim->minX, kBlastRadius).has_value();
}

bool BotPlayer::SelectWeapon(int index) {
  if (!Tap(std::string(kPanel) + "WeaponButton" + std::to_string(index))) return false;
  ++weaponSwitches;
  return true;
}

void BotPlayer::AimAt(const Seen& target, WeaponLauncher& weapon) {
  const double now = s_.rt().time().realtimeSinceStartup;
  if (now - errorDrawnAt_ >= kErrorRedraw) {
    aimError_ = Vec2(Gauss(), Gauss()) * p_.aimError;
    errorDrawnAt_ = now;
  }
  DroneCameraController* aim = AimOf(ArenaOf(s_.rt()).drone);
  const Vec3 from = weapon.transform().position();
  const bool gun = weapon.Weapontype == WeaponType::MiniGun;
  const bool bomb = weapon.Weapontype == WeaponType::Bomb;
  Vec3 dir(0.0f), aimAt = target.point;
  if (bomb) {
    const std::optional<BombDrop> drop = BombLead(from, target.point, target.velocity, -aim->minX, kBlastRadius);
    if (!drop) return;  // out of reach: the weapon choice takes another weapon next frame
    dir = drop->dir, aimAt = drop->point;
  } else {
    const float dist = glm::length(target.point - from);
    aimAt = target.point + (p_.leadsTargets && gun ? target.velocity * (dist / kBulletSpeed) : Vec3(0.0f));
    if (glm::length(aimAt - from) < 1e-3f) return;
    dir = glm::normalize(aimAt - from);
  }

  // The rig turns in its parent's frame: tilt about its right axis (positive down), then heading.
  Transform* parent = aim->cam->transform().parent();
  const Vec3 local = parent ? parent->InverseTransformDirection(dir) : dir;
  const float tilt = glm::degrees(std::asin(std::clamp(-local.y, -1.0f, 1.0f))) + aimError_.y;
  const float heading = glm::degrees(std::atan2(local.x, local.z)) + aimError_.x;
  const float dx = DeltaAngle(aim->currentYRotation, heading) / aim->rotationSpeed;
  const float dy = -(tilt - aim->currentXRotation) / aim->rotationSpeed;
  Swipe(std::clamp(dx, -p_.maxSwipe, p_.maxSwipe), std::clamp(dy, -p_.maxSwipe, p_.maxSwipe));

  // Where the bot believes the target is (or will be when the bomb comes down): the aim point
  // seen through its aim error.
  const Vec3 look = glm::normalize(aimAt - from + Vec3(0.0f, 0.0f, 1e-6f));
  const Quat err = glm::angleAxis(glm::radians(aimError_.x), Vec3(0, 1, 0)) *
                   glm::angleAxis(glm::radians(-aimError_.y), glm::normalize(glm::cross(Vec3(0, 1, 0), look) + Vec3(1e-6f)));
  const Vec3 believed = from + err * (aimAt - from);
  const Vec3 f = weapon.transform().forward();
  bool onTarget = false;
  if (bomb) {
    // Released once the bomb would come down close enough to where the target will be, and
    // not before the last bomb has landed (a player watches where it fell).
    const std::optional<BombDrop> fall = BombImpact(from, f, target.point.y);
    onTarget = fall && glm::length(Vec2(fall->point.x - believed.x, fall->point.z - believed.z)) < p_.fireTolerance * kBombTolerance &&
               now >= bombLandsAt_;
  } else {
    const Vec3 to = believed - from;
    onTarget = glm::dot(to, f) > 0.0f && glm::length(to - f * glm::dot(to, f)) < p_.fireTolerance;
  }
  if (gun) {
    HoldFire(onTarget);
  } else if (onTarget && now - lastLaunch_ >= std::max(0.6, double(weapon.FireRate) * 2.0)) {
    if (Tap(std::string(kPanel) + "LaunchButton")) {
      lastLaunch_ = now;
      if (bomb) bombLandsAt_ = now + BombImpact(from, f, target.point.y)->time + 0.3;
    }
  }
}

void BotPlayer::Search() { Swipe(p_.maxSwipe * 0.5f, 0.0f); }

void BotPlayer::Swipe(float dx, float dy) {
  if (std::abs(dx) < 0.01f && std::abs(dy) < 0.01f) return;
  const float cx = float(s_.def().screenWidth) * 0.5f, cy = float(s_.def().screenHeight) * 0.5f;
  if (aiming_ && (std::abs(fx_ + dx - cx) > 300.0f || std::abs(fy_ + dy - cy) > 200.0f)) {
    s_.Step({{"pointer", "up"}, {"id", kAimFinger}, {"x", fx_}, {"y", fy_}});
    aiming_ = false;
  }
  if (!aiming_) {
    fx_ = cx, fy_ = cy;
    s_.Step({{"pointer", "down"}, {"id", kAimFinger}, {"x", fx_}, {"y", fy_}});
    aiming_ = true;
  }
  fx_ += dx, fy_ += dy;
  s_.Step({{"pointer", "drag"}, {"id", kAimFinger}, {"x", fx_}, {"y", fy_}});
}

void BotPlayer::HoldFire(bool on) {
  if (on == firing_) return;
  GameObject* button = s_.rt().Find(std::string(kPanel) + "FireButton");
  if (on && !Showing(button)) return;
  Vec2 c(0.0f);
  if (button) {
    const Rect r = s_.rt().Get<UiSystem>().ScreenRect(*button);
    c = (r.min + r.max) * 0.5f;
  }
  s_.Step({{"pointer", on ? "down" : "up"}, {"id", kFireFinger}, {"x", c.x}, {"y", c.y}});
  firing_ = on;
}

}  // namespace dovra::bot
