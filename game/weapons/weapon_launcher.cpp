/*
 * Runs one weapon: aiming, target locking, firing, ammunition and its on-screen marks. FixedUpdate
 * casts the aiming ray and stores AimPoint and AimObject; Update uses AimObject to choose or drop
 * the target; Shoot hands that target to the projectiles; OnGUI draws the marks. All but Shoot
 * need OnActive for this work. Shots leave along the launcher's forward axis, while AimPoint
 * serves only the crosshairs. Ammunition starts at the configured maximum and may be replaced when
 * the remote configuration arrives.
 */
#include "game/weapons/weapon_launcher.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/audio/audio_source.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/scene_physics.h"
#include "engine/platform/device.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/runtime/runtime.h"
#include "engine/tween/tweens.h"
#include "engine/ui/gui.h"
#include "engine/ui/text.h"
#include "game/drone/controller_ui_handler.h"
#include "game/level/game_manager.h"
#include "game/level/pref_keys.h"
#include "game/menu/drone_record_upgrade.h"
#include "game/menu/main_menu_handler.h"
#include "game/services/cloud_initializer.h"
#include "game/services/remote_level_config.h"
#include "game/weapons/camera_effects.h"
#include "game/weapons/clip_at_point.h"
#include "game/weapons/damage_base.h"
#include "game/weapons/drone_damage.h"
#include "game/weapons/finder_pool.h"
#include "game/weapons/pooled_spawn.h"
#include "game/weapons/template_root.h"
#include "game/weapons/weapon_system.h"

namespace dovra {

namespace {

// Distances above this count as "no candidate yet".
constexpr float kFarAway = 2147483648.0f;

// The free-mode controller is reached by name: it is optional in every scene.
Component* FreeModeManagerInstance(Runtime& rt) {
  const TypeInfo* t = rt.registry().Find("FreeModeManager");
  return t && t->instance ? t->instance(rt) : nullptr;
}

// Does nothing when the type or the operation is not registered. The operation is called with an
// empty Json argument.
void CallFreeModeManager(Runtime& rt, Component& fm, const char* op) {
  const TypeInfo* t = rt.registry().Find("FreeModeManager");
  if (const OpInfo* o = t ? t->FindOp(op) : nullptr) o->call(fm, Json());
}

// Hands the launcher's owner, tags and target to a projectile it just spawned, and, with the
// upgrade switch on, the drone's damage for the launcher's kind of weapon: the projectile deals
// what the selected drone at its upgrade level deals.
void HandOverToProjectile(GameObject& shot, WeaponLauncher& from) {
  // The two lookups are independent, so a projectile carrying both kinds of component is filled in
  // twice. When DroneDamage gives no value, the projectile keeps the damage it already has.
  if (DamageBase* dmg = shot.GetComponent<DamageBase>()) {
    if (from.IsUpgrationShown)
      if (std::optional<int32_t> upgraded = DroneDamage(from.rt(), from.Weapontype)) dmg->Damage = *upgraded;
    dmg->Owner = from.Owner;
    dmg->TargetTag = from.TargetTag;
    dmg->IgnoreTag = from.IgnoreTag;
    dmg->IgnoreSelf(&from.gameObject());
  }
  if (WeaponBase* wb = shot.GetComponent<WeaponBase>()) {
    wb->Owner = from.Owner;
    wb->Target = from.target;
    wb->TargetTag = from.TargetTag;
    wb->IgnoreTag = from.IgnoreTag;
  }
}

// A vector shorter than 0.00001 becomes zero, which avoids a division by zero. Its dot product
// with any direction is then 0.
Vec3 UnitOrZero(const Vec3& v) {
  const float len = glm::length(v);
  return len < 0.00001f ? Vec3(0.0f) : v / len;
}

}  // namespace

// ------------------------------------------------------------------ lifecycle

void WeaponLauncher::Start() {
  CloudInitializer* cloud = CloudInitializer::instance(rt());
  IsUpgrationShown = cloud ? cloud->IsUpgrationShown : false;
  // Without a configured owner, the topmost object of the hierarchy is credited, typically the
  // vehicle and not the launcher itself.
  if (!Owner) Owner = &transform().root()->gameObject();
  if (!audioSource) {
    AudioSource* a = GetComponent<AudioSource>();
    audioSource = a ? a : gameObject().AddComponent<AudioSource>();
  }
  if (CrosshairObject) crosshair = rt().Instantiate(CrosshairObject, transform().position(), TemplateRotation(CrosshairObject));
  if (rt().Get<Device>().IsReachable())
    StartCoroutine(LoadRemoteAmmoWhenReady());
  else
    rt().log().Info("No Internet Connection");
  if (!WeaponSystem::Finder(rt()))
    rt().log().Warning("WeaponLauncher: place a WeaponSystemManager (with its FinderPool) in the scene; seekers find nothing without it.");
  // These values replace whatever was configured for the two flags, so infinite ammunition has to
  // be switched on after Start.
  Ammo = AmmoMax;
  InfinityAmmo = false;
  AutoReload = false;
  if (AmmoText) {
    RefreshAmmoText();
    MakeAmmoTextTween();
    scaleTween.Restart();
  }
}

void WeaponLauncher::FixedUpdate() {
  if (OnActive) rayAiming();
}

void WeaponLauncher::Update() {
  // The camera is looked up before the OnActive test, so launchers that are not selected have one
  // ready too.
  if (!CurrentCamera) CurrentCamera = Camera::main(rt());
  if (!OnActive) return;
  const float dt = rt().time().deltaTime;
  if (GameObject* barrel = TorqueObject.get()) {
    barrel->transform().Rotate(torqueTemp * dt);
    // The spin fades by the fraction dt each frame. At 360 degrees per second and dt 0.02 the part
    // turns 7.2 degrees and the speed drops to 352.8. The clamp keeps a frame longer than one
    // second from reversing it.
    torqueTemp = torqueTemp - torqueTemp * Clamp01(dt);
  }
  // Acquisition runs before the check below, so a target picked in this frame must pass the tag,
  // distance and cone tests at once.
  if (Seeker) LockAcquisition();
  if (GameObject* t = target.get()) {
    const float dist = glm::distance(t->transform().position(), transform().position());
    // A target that lost its tag (a dead enemy) is no target any more.
    const bool tagged = std::find(TargetTag.begin(), TargetTag.end(), t->tag) != TargetTag.end();
    if (!tagged || dist > DistanceLock || ConeOf(t->transform().position()) <= AimDirection) Unlock();
  }
}

void WeaponLauncher::OnGUI() {
  if (!OnActive) return;
  // The crosshair and lock marks belong with the in-level display: panels above it hide them.
  Gui& gui = rt().Get<Gui>();
  // The sorting order is shared Gui state, so it is put back after drawing.
  const int previous = gui.sortingOrder;
  gui.sortingOrder = Gui::kHudSortingOrder;
  if (Seeker) {
    if (GameObject* t = target.get()) DrawTargetLockon(*t, true);
    if (FinderPool* finder = WeaponSystem::Finder(rt())) {
      for (const std::string& tag : TargetTag) {
        TargetCollector* c = finder->FindTargetTag(tag);
        if (!c) continue;
        for (const Ref<GameObject>& e : c->Targets) {
          GameObject* obj = e.get();
          if (!obj) continue;
          const Vec3 p = obj->transform().position();
          if (ConeOf(p) >= AimDirection && glm::distance(p, transform().position()) < DistanceLock)
            DrawTargetLockon(*obj, false);
        }
      }
    }
  }
  DrawCrosshair();
  gui.sortingOrder = previous;
}

// ------------------------------------------------------------------ firing

void WeaponLauncher::Shoot() {
  // The order matters: ammunition is tested first, then the rate of fire, and only a shot that
  // passes both costs a round, shakes the camera and spawns anything. An empty weapon therefore
  // asks for a refill on each call, whatever the fire rate.
  Runtime& r = rt();
  Controller_UI_Handler* controls = Controller_UI_Handler::Instance(r);
  if (InfinityAmmo) {
    // One round is put in before every attempt, so the decrement below leaves 0 and never goes
    // negative.
    Ammo = 1;
  } else if (Ammo <= 0) {
    if (controls) controls->IsGunFire = false;
    NoMoreAmmo();
    return;
  }
  const float now = static_cast<float>(r.time().time);
  // The stored time already includes one FireRate, added at the end of Shoot. With FireRate 0.5, a
  // shot at 10.0 stores 10.5 and the next one needs a time after 11.0.
  if (!(now > nextFireTime + FireRate)) return;
  if (controls) controls->ShootEvent();
  CameraEffects::Shake(r, ShakeForce, transform().position());

  nextFireTime = now;
  torqueTemp = TorqueSpeedAxis;
  Ammo -= 1;
  if (AmmoText) {
    RefreshAmmoText();
    scaleTween.Restart();
  }

  // Spawn pose: the next muzzle point in rotation, else the launcher itself.
  Vec3 spawnPos = transform().position();
  Quat spawnRot = transform().rotation();
  if (!MissileOuter.empty()) {
    // The list can shrink between shots, so a stale index restarts at the first point. An empty
    // entry leaves the launcher's own pose but still uses up its turn.
    if (currentOuter < 0 || static_cast<size_t>(currentOuter) >= MissileOuter.size()) currentOuter = 0;
    if (GameObject* outer = MissileOuter[currentOuter].get()) {
      spawnPos = outer->transform().position();
      spawnRot = outer->transform().rotation();
    }
    currentOuter = (currentOuter + 1) % static_cast<int32_t>(MissileOuter.size());
  }

  if (Muzzle) {
    if (GameObject* flash = SpawnPooledForLifeTime(r, Muzzle, spawnPos, spawnRot, MuzzleLifeTime)) {
      flash->transform().SetParent(&transform(), true);
      if (!MissileOuter.empty())
        if (GameObject* outer = MissileOuter[currentOuter].get()) flash->transform().SetParent(&outer->transform(), true);
    }
  }

  if (Missile) {
    for (int32_t i = 0; i < NumBullet; ++i) {
      // Spread is in hundredths of the unit forward vector, per axis. A Spread of 5 adds up to
      // 0.05 on each axis, or about 2.9 degrees for a purely sideways offset. Each bullet draws
      // its own jitter.
      const Vec3 jitter{r.random().Range(-Spread, Spread), r.random().Range(-Spread, Spread),
                        r.random().Range(-Spread, Spread)};
      const Vec3 d = transform().forward() + jitter / 100.0f;
      GameObject* shot = SpawnPooledOrCreate(r, Missile, spawnPos, LookRotation(d));
      if (!shot) continue;
      HandOverToProjectile(*shot, *this);
      if (PhysicsProjectile)
        if (Rigidbody* body = shot->GetComponent<Rigidbody>()) {
          // The owner's velocity is set before the force is added, so the launch comes on top of
          // the vehicle's motion instead of being overwritten by it.
          if (GameObject* owner = Owner.get())
            if (Rigidbody* ownerBody = owner->GetComponent<Rigidbody>()) body->SetVelocity(ownerBody->velocity());
          body->AddForce(d * ForceShoot);
        }
      shot->transform().SetRotation(LookRotation(d));
    }
  }

  if (Shell) {
    // Shells leave from the launcher itself when ShellOuter has no usable entry at the current
    // index.
    Transform* point = &transform();
    if (!ShellOuter.empty() && currentOuter >= 0 && static_cast<size_t>(currentOuter) < ShellOuter.size())
      if (GameObject* o = ShellOuter[currentOuter].get()) point = &o->transform();
    if (GameObject* shell = SpawnPooledForLifeTime(r, Shell, point->position(), r.random().RotationUniform(), ShellLifeTime))
      if (Rigidbody* body = shell->GetComponent<Rigidbody>())
        body->AddForce(point->forward() * static_cast<float>(ShellOutForce));
  }

  if (!SoundGun.empty() && audioSource && r.prefs().GetInt(prefs::kSoundSave, 0) == 0) {
    if (AudioClipRef clip = PickClip(r, SoundGun)) audioSource->PlayOneShot(clip);
  }
  nextFireTime += FireRate;
}

void WeaponLauncher::NoMoreAmmo() {
  if (Component* fm = FreeModeManagerInstance(rt())) {
    CallFreeModeManager(rt(), *fm, "AmmoRefillPopUpPanel");
  } else if (GameManager* gm = GameManager::Instance(rt())) {
    gm->AmmoRefillPopUpPanel();
  }
}

void WeaponLauncher::ReloadAmmo() {
  Reloading = true;
  reloadTimeTemp = static_cast<float>(rt().time().time);
  if (SoundReloading && audioSource && rt().prefs().GetInt(prefs::kSoundSave, 0) == 0)
    audioSource->PlayOneShot(SoundReloading);
  Ammo = AmmoMax;
  RefreshAmmoText();
}

void WeaponLauncher::WeaponBulletFix(int Value) {
  // Capacity and count change together, so a later ReloadAmmo refills to the same Value.
  Ammo = AmmoMax = Value;
  RefreshAmmoText();
  if (AmmoText) {
    MakeAmmoTextTween();
    scaleTween.Restart();
  }
}

void WeaponLauncher::Unlock() {
  // Stamping the time restarts the lock delay: no new target is taken until TimeToLock has passed.
  timetolockcount = static_cast<float>(rt().time().time);
  target = nullptr;
}

void WeaponLauncher::GameStart(Component*, const EventArgs&) {
  Reloading = true;
  reloadTimeTemp = static_cast<float>(rt().time().time);
  Ammo = AmmoMax;
  RefreshAmmoText();
}

void WeaponLauncher::RefreshAmmoText() {
  if (Text* t = AmmoText.get()) t->text = std::to_string(Ammo);
}

void WeaponLauncher::MakeAmmoTextTween() {
  // AmmoText must be set, as it is dereferenced below and the callers check it. The old tween is
  // killed before its handle is replaced. Auto-kill is off so that each shot can restart the same
  // tween, and the pause keeps it still until then.
  scaleTween.Kill();
  scaleTween = TweenScale(AmmoText->transform(), Vec3(1.05f), 0.1f).SetEase(Ease::Linear).SetAutoKill(false);
  scaleTween.Pause();
}

// ------------------------------------------------------------------ remote ammunition

bool WeaponLauncher::RemoteAmmoReady() const {
  Runtime& r = rt();
  RemoteLevelConfig* config = RemoteLevelConfig::Instance(r);
  if (!config) return false;
  // A level needs its game configuration and free mode needs its own; a configuration for the
  // other mode does not count.
  if (GameManager::Instance(r) && config->gameConfig.has_value()) return true;
  return FreeModeManagerInstance(r) && config->FreeModeConfig.has_value();
}

Co WeaponLauncher::LoadRemoteAmmoWhenReady() {
  float elapsed = 0.0f;
  for (;;) {
    if (RemoteAmmoReady()) {
      RC_GetAmmoValue();
      // The configuration can be present without an entry for this level. Waiting then goes on,
      // with a new lookup after each interval, until the time limit.
      if (data) {
        GetRemoteValue();
        co_return;
      }
    }
    co_await WaitForSeconds(kRemoteCheckInterval);
    elapsed += kRemoteCheckInterval;
    if (!(elapsed < kRemoteWaitLimit)) {
      rt().log().Warning("Remote ammo config was unavailable; using the weapon's Inspector values.");
      co_return;
    }
  }
}

void WeaponLauncher::RC_GetAmmoValue() {
  Runtime& r = rt();
  RemoteLevelConfig* config = RemoteLevelConfig::Instance(r);
  const LevelData* found = nullptr;
  if (GameManager::Instance(r)) {
    CurMode = MainMenuHandler::statics(r).SelectMode;
    CurrentLevel = MainMenuHandler::statics(r).SelectLevel;
    found = config ? config->GetLevelData(CurMode, CurrentLevel) : nullptr;
  } else {
    CurMode = r.prefs().GetInt(prefs::kFreeMode, 0);
    found = config ? config->GetFreeModeLevelData(CurMode) : nullptr;
  }
  // The entry is copied, so data does not depend on the configuration object staying alive. A
  // failed lookup clears any earlier data.
  data = found ? std::optional<LevelData>(*found) : std::nullopt;
  r.log().Info(data ? "LevelData Loaded" : "LevelData is NULL");
}

void WeaponLauncher::GetRemoteValue() {
  if (!data) return;
  // Without a DroneUpgrade instance the capacity and fire rate stay as they are, and the count is
  // still refilled below. With one, the ammunition always comes from the level data, but the fire
  // rate changes only when the upgrade switch is on.
  if (DroneUpgrade* up = DroneUpgrade::Instance(rt())) {
    switch (Weapontype) {
      case WeaponType::MiniGun:
        AmmoMax = data->bullets;
        if (IsUpgrationShown) FireRate = up->MiniGunFireRate;
        break;
      case WeaponType::Bomb:
        AmmoMax = data->bombs;
        if (IsUpgrationShown) FireRate = up->BombFireRate;
        break;
      case WeaponType::Rocket:
        AmmoMax = data->rockets;
        if (IsUpgrationShown) FireRate = up->RocketFireRate;
        break;
    }
  }
  Ammo = AmmoMax;
  RefreshAmmoText();
}

// ------------------------------------------------------------------ aiming and locking

float WeaponLauncher::ConeOf(const Vec3& p) const {
  // The result is the cosine of the angle between the forward axis and the direction to p: 1
  // straight ahead, 0 to the side, negative behind. An AimDirection of 0.8 thus accepts about 37
  // degrees around the axis.
  return glm::dot(UnitOrZero(p - transform().position()), transform().forward());
}

void WeaponLauncher::rayAiming() {
  Vec3 origin = transform().position();
  Vec3 dir = transform().forward();
  if (OnScreenAiming) {
    Camera* cam = CurrentCamera.get();
    if (!cam) return;
    const Ray ray = cam->ScreenPointToRay(rt().Get<Input>().mousePosition());
    origin = ray.origin;
    dir = ray.direction;
  }
  const float range = static_cast<float>(MaxAimRange);
  const std::optional<RaycastHit> hit = rt().Get<ScenePhysics>().Raycast(origin, dir, range);
  // With nothing hit, or snapping off, the aim point lies at full range and no object is aimed at,
  // so locking falls back to the nearest candidate.
  if (!hit || !SnapCrosshair) {
    AimPoint = origin + dir * range;
    AimObject = nullptr;
    return;
  }
  if (!Missile || !hit->gameObject) return;
  // The template's tag is read again only when Missile points to a different definition, which
  // saves a lookup on every physics step.
  if (missileTagOf_ != Missile.def.get()) {
    missileTag_ = TemplateTag(Missile);
    missileTagOf_ = Missile.def.get();
  }
  // A hit on something tagged like the missile is ignored and the previous aim stays, so shots in
  // flight do not pull the crosshair towards themselves.
  if (hit->gameObject->tag != missileTag_) {
    AimPoint = hit->point;
    AimObject = hit->gameObject;
  }
}

void WeaponLauncher::LockAcquisition() {
  FinderPool* finder = WeaponSystem::Finder(rt());
  if (!finder) return;
  const float now = static_cast<float>(rt().time().time);
  const Vec3 me = transform().position();
  for (const std::string& tag : TargetTag) {
    TargetCollector* c = finder->FindTargetTag(tag);
    if (!c) continue;
    GameObject* aimed = AimObject.get();
    // An aimed object with this tag takes precedence: the search for the nearest is skipped for
    // the tag even when the aimed object is too far away or the delay is still running.
    if (aimed && aimed->tag == tag) {
      const float dist = glm::distance(me, aimed->transform().position());
      if (dist < kFarAway && dist < DistanceLock && now > timetolockcount + TimeToLock) target = aimed;
      continue;
    }
    // The nearest distance starts afresh for each tag, so a candidate of a later tag replaces one
    // of an earlier tag even if it is farther away.
    float nearest = kFarAway;
    for (const Ref<GameObject>& e : c->Targets) {
      GameObject* obj = e.get();
      if (!obj) continue;
      const Vec3 p = obj->transform().position();
      const float dist = glm::distance(me, p);
      if (ConeOf(p) >= AimDirection && dist < DistanceLock && dist < nearest && now > timetolockcount + TimeToLock) {
        target = obj;
        nearest = dist;
      }
    }
  }
}

// ------------------------------------------------------------------ drawing

void WeaponLauncher::DrawTargetLockon(GameObject& aimtarget, bool locked) {
  Camera* cam = CurrentCamera.get();
  if (!ShowHUD || !cam) return;
  // The crosshair object is moved before the view test, so it follows AimPoint even when the mark
  // itself is not drawn.
  if (GameObject* c = crosshair.get()) {
    c->transform().SetPosition(AimPoint);
    c->transform().SetRotation(LookRotation(transform().forward()));
  }
  const Vec3 p = aimtarget.transform().position();
  const Vec3 camPos = cam->transform().position();
  // A cosine above 0.5 means within 60 degrees of the camera's axis. This also rejects targets
  // behind the camera, whose projected position would be meaningless.
  if (!(glm::dot(UnitOrZero(p - camPos), cam->transform().forward()) > 0.5f)) return;
  const Vec3 s = cam->WorldToScreenPoint(p);
  const std::string& tex = locked ? TargetLockedTexture : TargetLockOnTexture;
  if (tex.empty()) return;
  Gui& gui = rt().Get<Gui>();
  const glm::ivec2 size = gui.TextureSize(tex);
  const float h = static_cast<float>(rt().Get<Screen>().height());
  // Screen y runs upwards and Gui y downwards, so y is flipped and half the texture is taken off
  // to centre it. At height 1080, a point at y 200 with a 64-pixel texture gives a top edge of
  // 848.
  gui.DrawTexture({s.x - static_cast<float>(size.x / 2), h - s.y - static_cast<float>(size.y / 2),
                   static_cast<float>(size.x), static_cast<float>(size.y)},
                  tex);
}

void WeaponLauncher::DrawCrosshair() {
  Camera* cam = CurrentCamera.get();
  if (!ShowCrosshair || !cam) return;
  const Vec3 proj = cam->WorldToScreenPoint(AimPoint);
  // Each call covers a fifth of the remaining way, so a gap of 100 pixels shrinks to 80 and then
  // 64. The smoothing depends on how often OnGUI runs, not on elapsed time.
  crosshairPos += (proj - crosshairPos) / 5.0f;
  if (CrosshairTexture.empty()) return;
  Gui& gui = rt().Get<Gui>();
  const glm::ivec2 size = gui.TextureSize(CrosshairTexture);
  const float h = static_cast<float>(rt().Get<Screen>().height());
  gui.DrawTexture({crosshairPos.x - static_cast<float>(size.x / 2), h - crosshairPos.y - static_cast<float>(size.y / 2),
                   static_cast<float>(size.x), static_cast<float>(size.y)},
                  CrosshairTexture);
}

}  // namespace dovra
