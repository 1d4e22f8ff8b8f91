/*
 * Registers the launcher, its base class, the weapon controller and system, the target finder and
 * the camera-shake types with the type registry. Each entry ties a text name to a member pointer,
 * so data and tools can reach fields, static values and operations by name. Two helpers come first
 * because the launcher's fields depend on them: a codec for its optional level record and the name
 * table of WeaponType. Registration only describes members; the objects themselves are neither
 * created nor changed here.
 */
#include "engine/audio/audio_source.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/camera.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/text.h"
#include "game/weapons/camera_effect_component.h"
#include "game/weapons/camera_effects.h"
#include "game/weapons/camera_shaker.h"
#include "game/weapons/finder_pool.h"
#include "game/weapons/object_pool.h"
#include "game/weapons/object_pool_manager.h"
#include "game/weapons/weapon_base.h"
#include "game/weapons/weapon_controller.h"
#include "game/weapons/weapon_launcher.h"
#include "game/weapons/weapon_system.h"
#include "game/weapons/weapon_system_manager.h"
#include "game/weapons/weapons_topics.h"

namespace dovra {

// The launcher's copy of the level's ammunition record: the record, or null until loaded.
// Only null can be written (the record comes from the remote level configuration).
template <>
struct Codec<std::optional<LevelData>> {
  // Both paths end with an empty optional: null goes straight to the reset, and if Fail returns
  // after a non-null value, the reset still drops whatever record was held before.
  static void Read(std::optional<LevelData>& v, const Json& j, LoadContext& c) {
    if (!j.is_null()) c.Fail("comes from the remote level configuration; only null can be set");
    v.reset();
  }
  // An empty optional becomes a default Json, which is null and so can be read back. A loaded
  // record is written out in full by LevelData's own codec, a form that Read refuses.
  static Json Write(const std::optional<LevelData>& v) { return v ? Codec<LevelData>::Write(*v) : Json(); }
};

// Pairs each WeaponType value with its text form, for example WeaponType::Bomb with "Bomb". A new
// enumerator needs a pair here to have a name, and changing a string changes what data must spell.
const std::vector<std::pair<WeaponType, const char*>>& EnumTraits<WeaponType>::Names() {
  // Built once on the first call and kept for the rest of the program, so the returned reference
  // stays valid.
  static const std::vector<std::pair<WeaponType, const char*>> names = {
      {WeaponType::MiniGun, "MiniGun"}, {WeaponType::Bomb, "Bomb"}, {WeaponType::Rocket, "Rocket"}};
  return names;
}

// WeaponBase, WeaponLauncher, WeaponController, WeaponSystem, FinderPool, TargetCollector, camera effects
void RegisterWeaponLauncherTypes(TypeRegistry& reg) {
  // These fields are described once for the shared base; WeaponLauncher, MoverBullet and
  // MoverMissile refer to them through Base instead of listing them again.
  reg.Add<WeaponBase>("WeaponBase")
      .Field("Owner", &WeaponBase::Owner)
      .Field("Target", &WeaponBase::Target)
      .Field("objectPool", &WeaponBase::objectPool)
      .Field("TargetTag", &WeaponBase::TargetTag)
      .Field("IgnoreTag", &WeaponBase::IgnoreTag)
      .Field("PhysicsProjectile", &WeaponBase::PhysicsProjectile)
      .Field("TorqueSpeedAxis", &WeaponBase::TorqueSpeedAxis)
      .Field("TorqueObject", &WeaponBase::TorqueObject);

  // Settings and running state are both exposed, followed by the operations. The cached projectile
  // tag and the template it was read from stay out, being private and derived from Missile.
  // GameStart is not offered as an operation either. The data field relies on the codec
  // specialization above, which must be declared before this use; otherwise the general Codec
  // would be picked for it. A renamed member needs its string kept if existing data is to go on
  // matching.
  reg.Add<WeaponLauncher>("WeaponLauncher")
      .Base<WeaponBase>()
      .Field("Weapontype", &WeaponLauncher::Weapontype)
      .Field("OnActive", &WeaponLauncher::OnActive)
      .Field("Seeker", &WeaponLauncher::Seeker)
      .Field("OnScreenAiming", &WeaponLauncher::OnScreenAiming)
      .Field("AimDirection", &WeaponLauncher::AimDirection)
      .Field("MaxAimRange", &WeaponLauncher::MaxAimRange)
      .Field("SnapCrosshair", &WeaponLauncher::SnapCrosshair)
      .Field("MissileOuter", &WeaponLauncher::MissileOuter)
      .Field("Missile", &WeaponLauncher::Missile)
      .Field("FireRate", &WeaponLauncher::FireRate)
      .Field("Spread", &WeaponLauncher::Spread)
      .Field("ForceShoot", &WeaponLauncher::ForceShoot)
      .Field("NumBullet", &WeaponLauncher::NumBullet)
      .Field("Ammo", &WeaponLauncher::Ammo)
      .Field("AmmoMax", &WeaponLauncher::AmmoMax)
      .Field("InfinityAmmo", &WeaponLauncher::InfinityAmmo)
      .Field("ReloadTime", &WeaponLauncher::ReloadTime)
      .Field("AutoReload", &WeaponLauncher::AutoReload)
      .Field("AmmoText", &WeaponLauncher::AmmoText)
      .Field("Reloading", &WeaponLauncher::Reloading)
      .Field("ShowHUD", &WeaponLauncher::ShowHUD)
      .Field("ShowCrosshair", &WeaponLauncher::ShowCrosshair)
      .Field("CrosshairTexture", &WeaponLauncher::CrosshairTexture)
      .Field("TargetLockOnTexture", &WeaponLauncher::TargetLockOnTexture)
      .Field("TargetLockedTexture", &WeaponLauncher::TargetLockedTexture)
      .Field("DistanceLock", &WeaponLauncher::DistanceLock)
      .Field("TimeToLock", &WeaponLauncher::TimeToLock)
      .Field("Shell", &WeaponLauncher::Shell)
      .Field("ShellLifeTime", &WeaponLauncher::ShellLifeTime)
      .Field("ShellOuter", &WeaponLauncher::ShellOuter)
      .Field("ShellOutForce", &WeaponLauncher::ShellOutForce)
      .Field("Muzzle", &WeaponLauncher::Muzzle)
      .Field("MuzzleLifeTime", &WeaponLauncher::MuzzleLifeTime)
      .Field("ShakeForce", &WeaponLauncher::ShakeForce)
      .Field("SoundGun", &WeaponLauncher::SoundGun)
      .Field("SoundReloading", &WeaponLauncher::SoundReloading)
      .Field("SoundReloaded", &WeaponLauncher::SoundReloaded)
      .Field("timetolockcount", &WeaponLauncher::timetolockcount)
      .Field("nextFireTime", &WeaponLauncher::nextFireTime)
      .Field("target", &WeaponLauncher::target)
      .Field("torqueTemp", &WeaponLauncher::torqueTemp)
      .Field("reloadTimeTemp", &WeaponLauncher::reloadTimeTemp)
      .Field("audioSource", &WeaponLauncher::audioSource)
      .Field("ReloadingProcess", &WeaponLauncher::ReloadingProcess)
      .Field("CrosshairObject", &WeaponLauncher::CrosshairObject)
      .Field("crosshair", &WeaponLauncher::crosshair)
      .Field("Icon", &WeaponLauncher::Icon)
      .Field("IsUpgrationShown", &WeaponLauncher::IsUpgrationShown)
      .Field("CurrentLevel", &WeaponLauncher::CurrentLevel)
      .Field("CurMode", &WeaponLauncher::CurMode)
      .Field("data", &WeaponLauncher::data)
      .Field("AimPoint", &WeaponLauncher::AimPoint)
      .Field("AimObject", &WeaponLauncher::AimObject)
      .Field("CurrentCamera", &WeaponLauncher::CurrentCamera)
      .Field("crosshairPos", &WeaponLauncher::crosshairPos)
      .Field("currentOuter", &WeaponLauncher::currentOuter)
      .Op("Shoot", &WeaponLauncher::Shoot)
      .Op("ReloadAmmo", &WeaponLauncher::ReloadAmmo)
      .Op("WeaponBulletFix", &WeaponLauncher::WeaponBulletFix)
      .Op("Unlock", &WeaponLauncher::Unlock);

  // The cast selects the LaunchWeapon that takes no arguments, since a bare name with several
  // overloads cannot be deduced as a template argument. The other operations are passed bare, so
  // giving one of them an overload would call for the same cast.
  reg.Add<WeaponController>("WeaponController")
      .Field("TargetTag", &WeaponController::TargetTag)
      .Field("WeaponLists", &WeaponController::WeaponLists)
      .Field("CurrentWeapon", &WeaponController::CurrentWeapon)
      .Field("ShowCrosshair", &WeaponController::ShowCrosshair)
      .Field("HideNoUse", &WeaponController::HideNoUse)
      .Op("LaunchWeapon", static_cast<void (WeaponController::*)()>(&WeaponController::LaunchWeapon))
      .Op("SelectWeaponIndex", &WeaponController::SelectWeaponIndex)
      .Op("SwitchWeapon", &WeaponController::SwitchWeapon)
      .Op("RefillAmmo", &WeaponController::RefillAmmo);

  // Pool and Finder belong to the Statics struct held by the runtime, not to a component instance,
  // hence Static and not Field. WeaponSystemManager sets these same two references.
  reg.Add<WeaponSystem>("WeaponSystem")
      .Static("Pool", &WeaponSystem::Statics::Pool)
      .Static("Finder", &WeaponSystem::Statics::Finder);
  // Nothing to list: this type does its work in Awake and OnDestroy and keeps its results in
  // WeaponSystem::Statics.
  reg.Add<WeaponSystemManager>("WeaponSystemManager");

  // ClearTarget is also what WeaponSystemManager calls when it is destroyed.
  reg.Add<FinderPool>("FinderPool")
      .Field("TargetList", &FinderPool::TargetList)
      .Field("TargetTypeCount", &FinderPool::TargetTypeCount)
      .Op("FindTargetTag", &FinderPool::FindTargetTag)
      .Op("ClearTarget", &FinderPool::ClearTarget);

  // Shaker is likewise one shared static value, not a field of each component.
  reg.Add<CameraEffects>("CameraEffects").Static("Shaker", &CameraEffects::Statics::Shaker);
  reg.Add<CameraShaker>("CameraShaker")
      .Field("ShakeMult", &CameraShaker::ShakeMult)
      .Field("MaxDistance", &CameraShaker::MaxDistance)
      .Field("PositionShaker", &CameraShaker::PositionShaker)
      .Field("ShakeMagnitude", &CameraShaker::ShakeMagnitude)
      .Field("positionTmp", &CameraShaker::positionTmp)
      .Field("forcePower", &CameraShaker::forcePower);
  // Three field names match those of CameraShaker, but no Base links the two types, so each keeps
  // its own values and a change to one entry does not carry over.
  reg.Add<CameraEffectComponent>("CameraEffectComponent")
      .Field("positionTmp", &CameraEffectComponent::positionTmp)
      .Field("MaxDistance", &CameraEffectComponent::MaxDistance)
      .Field("ShakeMult", &CameraEffectComponent::ShakeMult);
}

}  // namespace dovra
