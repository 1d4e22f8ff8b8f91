#pragma once
// A player for BattleSession: one finger on the drone's touch panel turns the aim camera
// toward the nearest living enemy of the level (or of the free-mode wave being played) (with a little lead for walking units), a
// second finger holds the fire button while the gun's line passes close to that enemy. Each
// enemy is remembered from the first time it is seen, so its death is counted exactly once.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "battle_session.h"
#include "engine/physics/collider.h"
#include "game/drone/controller_ui_handler.h"
#include "game/drone/drone_camera_controller.h"
#include "game/drone/player_health.h"
#include "game/enemies/ai_enemy_handler.h"
#include "game/freemode/free_mode_enemy_manager.h"
#include "game/level/levels_manager.h"
#include "game/weapons/damage_manager.h"
#include "game/weapons/weapon_controller.h"
#include "game/weapons/weapon_launcher.h"

namespace dovra::battle {

class AutoAimPlayer {
 public:
  static constexpr float kCenterX = 640.0f, kCenterY = 360.0f;  // free part of the touch panel
  static constexpr float kFireX = 1080.0f, kFireY = 120.0f;     // the fire button
  static constexpr float kMaxSwipe = 120.0f;                    // pixels per frame
  static constexpr float kHitRadius = 0.3f;                     // fire when the line passes this close

  explicit AutoAimPlayer(BattleSession& s) : s_(s) {}

  // Per frame, before the frame runs: update the enemy book, aim, press or release the fire button.
  void Act() {
    const Field field = Current();
    Book(field);
    if (!field.drone || field.ended) {
      Fire(false);
      return;
    }
    DroneCameraController* aim = field.drone->GetComponentInChildren<DroneCameraController>();
    Controller_UI_Handler* ui = Controller_UI_Handler::Instance(s_.rt());
    WeaponLauncher* gun = ui && ui->weapon ? ui->weapon->GetCurrentWeapon() : nullptr;
    const Tracked* target = Nearest(gun);
    if (!aim || !gun || !aim->cam || !target) {
      Fire(false);
      return;
    }
    const Vec3 from = gun->transform().position();
    const float dist = glm::length(target->point - from);
    const Vec3 aimAt = target->point + target->velocity * (dist / kBulletSpeed);
    Vec3 dir = aimAt - from;
    if (glm::length(dir) < 1e-3f) return;
    dir = glm::normalize(dir);

    // The rig turns in its parent's frame: tilt about its right axis (positive down), then heading.
    Transform* parent = aim->cam->transform().parent();
    const Vec3 local = parent ? parent->InverseTransformDirection(dir) : dir;
    const float tilt = glm::degrees(std::asin(std::clamp(-local.y, -1.0f, 1.0f)));
    const float heading = glm::degrees(std::atan2(local.x, local.z));
    const float dx = DeltaAngle(aim->currentYRotation, heading) / aim->rotationSpeed;
    const float dy = -(tilt - aim->currentXRotation) / aim->rotationSpeed;
    Swipe(std::clamp(dx, -kMaxSwipe, kMaxSwipe), std::clamp(dy, -kMaxSwipe, kMaxSwipe));

    // The gun fires along its forward axis: hold the button while that line is on the target.
    const Vec3 f = gun->transform().forward();
    const Vec3 to = aimAt - from;
    const float miss = glm::length(to - f * glm::dot(to, f));
    Fire(glm::dot(to, f) > 0.0f && miss < kHitRadius);
  }

  // Both fingers off the screen (the enemy book is brought up to date first).
  void Release() {
    Book(Current());
    Fire(false);
    if (aiming_) s_.Step({{"pointer", "up"}, {"id", 0}, {"x", fx_}, {"y", fy_}});
    aiming_ = false;
  }

  int Seen() const { return static_cast<int>(book_.size()); }
  int Dead() const {
    int n = 0;
    for (const Tracked& t : book_) n += t.dead;
    return n;
  }
  // Dead enemies whose last hit came from the player's drone.
  int KilledByDrone() const {
    int n = 0;
    for (const Tracked& t : book_) n += t.byDrone;
    return n;
  }
  int shotsHeld = 0;  // frames with the fire button down

 private:
  static constexpr float kBulletSpeed = 250.0f;  // the gun's bullet (templates/projectiles/bullet.json)

  struct Tracked {
    Ref<AI_EnemyHandler> handler;
    bool dead = false;
    bool byDrone = false;  // the last hit before the death was the drone's
    Vec3 point{0.0f}, velocity{0.0f};
    bool placed = false;
  };

  // What is being played: the root holding its enemies, the player's drone, and whether it ended.
  struct Field {
    GameObject* root = nullptr;
    GameObject* drone = nullptr;
    bool ended = true;
  };
  Field Current() const {
    if (Levels_Manager* lm = Levels_Manager::Instance(s_.rt())) {
      Field f{nullptr, lm->DronePlayer.get(), lm->IsCompleted};
      if (lm->curLevel >= 0 && size_t(lm->curLevel) < lm->Levels.size()) f.root = lm->Levels[size_t(lm->curLevel)].get();
      return f;
    }
    if (FreeModeEnemyManager* wm = FreeModeEnemyManager::Intance(s_.rt())) {
      const EnemyWave* wave = wm->CurrentWave();
      return Field{wave ? wave->Wave.get() : nullptr, wm->DronePlayer.get(), wm->IsCompleted};
    }
    return Field{};
  }

  // Every enemy handler of the level or wave being played, alive or dead.
  void Book(const Field& field) {
    if (field.root)
      if (GameObject* root = field.root) {
        std::vector<AI_EnemyHandler*> all;
        root->GetComponentsInChildren(all, true);
        for (AI_EnemyHandler* h : all) {
          bool known = false;
          for (const Tracked& t : book_) known = known || t.handler.get() == h;
          if (!known) book_.push_back(Tracked{h});
        }
      }
    for (Tracked& t : book_) {
      AI_EnemyHandler* h = t.handler.get();
      if (!h) continue;  // removed after its death
      if (h->IsKilled && !t.dead) {
        t.dead = true;
        const DamageManager* receiver = h->GetComponent<DamageManager>();
        t.byDrone = field.drone && receiver && receiver->LatestHit && receiver->LatestHit.get() == field.drone;
      }
      const Vec3 p = AimPoint(*h);
      if (t.placed) t.velocity = (p - t.point) / float(BattleSession::kFrame);
      t.point = p;
      t.placed = true;
    }
  }

  static Vec3 AimPoint(AI_EnemyHandler& h) {
    if (const Collider* c = h.GetComponent<Collider>()) return h.transform().TransformPoint(c->center);
    return h.transform().position();
  }

  const Tracked* Nearest(const WeaponLauncher* gun) const {
    if (!gun) return nullptr;
    const Tracked* best = nullptr;
    float bestD = 1e30f;
    for (const Tracked& t : book_) {
      const AI_EnemyHandler* h = t.handler.get();
      if (!h || t.dead || !h->gameObject().activeInHierarchy()) continue;
      const float d = glm::distance(t.point, gun->transform().position());
      if (d < bestD) bestD = d, best = &t;
    }
    return best;
  }

  void Swipe(float dx, float dy) {
    if (std::abs(dx) < 0.01f && std::abs(dy) < 0.01f) return;
    if (aiming_ && (std::abs(fx_ + dx - kCenterX) > 300.0f || std::abs(fy_ + dy - kCenterY) > 200.0f)) {
      s_.Step({{"pointer", "up"}, {"id", 0}, {"x", fx_}, {"y", fy_}});
      aiming_ = false;
    }
    if (!aiming_) {
      fx_ = kCenterX, fy_ = kCenterY;
      s_.Step({{"pointer", "down"}, {"id", 0}, {"x", fx_}, {"y", fy_}});
      aiming_ = true;
    }
    fx_ += dx, fy_ += dy;
    s_.Step({{"pointer", "drag"}, {"id", 0}, {"x", fx_}, {"y", fy_}});
  }

  void Fire(bool on) {
    if (on) ++shotsHeld;
    if (on == firing_) return;
    s_.Step({{"pointer", on ? "down" : "up"}, {"id", 1}, {"x", kFireX}, {"y", kFireY}});
    firing_ = on;
  }

  BattleSession& s_;
  std::vector<Tracked> book_;
  bool aiming_ = false, firing_ = false;
  float fx_ = kCenterX, fy_ = kCenterY;
};

}  // namespace dovra::battle
