#pragma once
// WeaponLauncher: one weapon of the player's drone (the minigun, the bomb release, the rocket
// pod). It keeps a magazine, aims along a ray every physics step, optionally locks on to tagged
// targets, and when asked to shoot spawns a muzzle flash, its projectiles, an ejected shell, a
// camera shake and a firing sound.
//
// Rate of fire: a shot sets nextFireTime to its own time and then adds FireRate, while a shot
// is admitted only once the clock is strictly past nextFireTime + FireRate, so two shots are at
// least 2 x FireRate seconds apart.
//
// Magazine: AutoReload and InfinityAmmo are cleared at start, so an empty magazine stays empty:
// a refused shot releases the held fire button and asks the running level (the free-mode
// controller first) to offer a refill; RefillAmmo/ReloadAmmo or the remote ammunition of the
// level bring the magazine back.
//
// Remote ammunition: with the network reachable at start, the launcher waits (checking every
// 0.25 s of game time, for up to 10 s) for the level controller and the remote level
// configuration, then takes its magazine size (and, with the garage feature on, its fire rate
// from the drone's upgrades) from the level's record.
//
// Lock-on (Seeker): a target is accepted only when more than TimeToLock seconds have passed
// since the last lock reset (a loss of the lock or Unlock), within DistanceLock (strictly) and,
// unless it is what the aiming ray hit, inside the cone of AimDirection. A lock is lost beyond
// DistanceLock (strictly) or outside the cone.
//
// Times are seconds of game time; distances world units; screen positions pixels with the
// origin bottom-left (the immediate-mode drawing converts to its top-left origin).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/scene/coroutine.h"
#include "engine/scene/ref.h"
#include "engine/tween/tween_handle.h"
#include "game/services/level_config_records.h"
#include "game/weapons/weapon_base.h"
#include "game/weapons/weapon_type.h"

namespace dovra {

class AudioSource;
class Camera;
class Text;

class WeaponLauncher : public WeaponBase {
 public:
  // --- settings ---
  WeaponType Weapontype = WeaponType::MiniGun;
  bool OnActive = false;        // the selected weapon: only it aims, locks and draws
  bool Seeker = false;          // acquires lock-on targets
  bool OnScreenAiming = false;  // aims through the pointer instead of along the forward axis
  float AimDirection = 0.8f;    // minimum cosine to a lock candidate
  int32_t MaxAimRange = 10000;  // length of the aiming ray
  bool SnapCrosshair = true;    // the aim point snaps to what the ray hits
  std::vector<Ref<GameObject>> MissileOuter;  // muzzle points, used in rotation
  TemplateRef Missile;          // the projectile
  float FireRate = 0.1f;        // seconds (shots are at least twice this apart)
  float Spread = 1.0f;          // jitter of each shot's direction, hundredths per axis
  float ForceShoot = 8000.0f;   // launch force of physics projectiles
  int32_t NumBullet = 1;        // projectiles per shot (one round of ammunition)
  int32_t Ammo = 10;
  int32_t AmmoMax = 10;
  bool InfinityAmmo = false;
  float ReloadTime = 1.0f;
  bool AutoReload = true;
  Ref<Text> AmmoText;           // shows Ammo
  bool Reloading = false;
  bool ShowHUD = true;          // draw lock-on markers
  bool ShowCrosshair = true;    // draw the crosshair
  std::string CrosshairTexture, TargetLockOnTexture, TargetLockedTexture;  // pictures under content/
  float DistanceLock = 200.0f;  // lock range
  float TimeToLock = 2.0f;      // lock cool-down, seconds
  TemplateRef Shell;
  float ShellLifeTime = 4.0f;
  std::vector<Ref<GameObject>> ShellOuter;  // shell points, indexed like MissileOuter
  int32_t ShellOutForce = 300;
  TemplateRef Muzzle;
  float MuzzleLifeTime = 2.0f;
  Vec3 ShakeForce{0.0f, 1.0f, 0.0f};  // camera-shake power per shot
  std::vector<AudioClipRef> SoundGun;
  AudioClipRef SoundReloading, SoundReloaded;

  // --- state ---
  float timetolockcount = 0.0f;  // time of the last lock reset
  float nextFireTime = 0.0f;
  Ref<GameObject> target;        // the locked target
  Vec3 torqueTemp{0.0f};         // current spin of TorqueObject, degrees per second
  float reloadTimeTemp = 0.0f;   // time the last reload started
  Ref<AudioSource> audioSource;
  float ReloadingProcess = 0.0f;
  TemplateRef CrosshairObject;   // optional 3D crosshair
  Ref<GameObject> crosshair;     // the 3D crosshair made from it
  std::string Icon;
  TweenHandle scaleTween;        // ammunition-text pulse
  bool IsUpgrationShown = false;
  int32_t CurrentLevel = 0;
  int32_t CurMode = 0;
  std::optional<LevelData> data;  // the level's remote ammunition (a copy), empty until loaded
  Vec3 AimPoint{0.0f};           // world position aimed at
  Ref<GameObject> AimObject;     // what the aiming ray hit
  Ref<Camera> CurrentCamera;
  Vec3 crosshairPos{0.0f};       // smoothed screen position of the crosshair
  int32_t currentOuter = 0;      // next muzzle point

  // Seconds of game time between checks for the remote ammunition, and the longest wait.
  static constexpr float kRemoteCheckInterval = 0.25f;
  static constexpr float kRemoteWaitLimit = 10.0f;

  // Fires once if the magazine and the rate of fire allow.
  void Shoot();
  // Refills the magazine now.
  void ReloadAmmo();
  // Sets the magazine size and fills it.
  void WeaponBulletFix(int Value);
  // Drops the lock and restarts the lock cool-down.
  void Unlock();
  // Start-of-game handler: refills the magazine.
  void GameStart(Component* sender, const EventArgs& args);

  void Start() override;
  void FixedUpdate() override;
  void Update() override;
  void OnGUI() override;

 private:
  Co LoadRemoteAmmoWhenReady();
  bool RemoteAmmoReady() const;
  void RC_GetAmmoValue();
  void GetRemoteValue();
  void rayAiming();
  void LockAcquisition();
  void DrawTargetLockon(GameObject& aimtarget, bool locked);
  void DrawCrosshair();
  void NoMoreAmmo();
  void RefreshAmmoText();
  void MakeAmmoTextTween();
  // Cosine between the launcher's forward axis and the direction to `p`.
  float ConeOf(const Vec3& p) const;

  std::string missileTag_;              // tag of the Missile template's root
  const void* missileTagOf_ = nullptr;  // the template missileTag_ was read from
};

}  // namespace dovra
