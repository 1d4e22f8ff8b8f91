/*
 * Describes the damage receivers, projectiles, blasts and related components to the type registry
 * under string names. Each block adds one type and chains its fields, with messages, operations or
 * a static where the type has them. The two damage receivers share a helper, so they answer the
 * same messages. The strings are separate from the C++ identifiers, so renaming a member does not
 * change the name the registry knows.
 */
#include "engine/audio/audio_source.h"
#include "engine/reflect/type_registry.h"
#include "engine/runtime/runtime.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/ui/image.h"
#include "game/enemies/ai_enemy_handler.h"
#include "engine/render/line_renderer.h"
#include "game/weapons/chain_damage.h"
#include "game/weapons/damage_base.h"
#include "game/weapons/damage_manager.h"
#include "game/weapons/explosion.h"
#include "game/weapons/explosion_object.h"
#include "game/weapons/fire_bullet.h"
#include "game/weapons/mouse_lock.h"
#include "game/weapons/object_pool.h"
#include "game/weapons/ray_shoot.h"
#include "game/weapons/static_destroy_object.h"
#include "game/weapons/tank_hud.h"
#include "game/weapons/weapon_controller.h"
#include "game/weapons/weapons_topics.h"

namespace dovra {

namespace {
// T must have both ApplyDamage overloads and a Dead method, all accessible from here and returning
// void, or the registration will not compile.
template <class T>
void AddReceiverMessages(TypeBuilder<T>& b) {
  // ApplyDamage is overloaded, so its bare address is ambiguous and each cast picks one form. Both
  // are registered under the same message name and differ in payload type: a DamagePack, which can
  // carry an owner, or a plain integer. The operation of that name uses the integer form only.
  b.template Message<const DamagePack&>(kApplyDamageMessage,
                                        static_cast<void (T::*)(const DamagePack&)>(&T::ApplyDamage))
      .template Message<int32_t>(kApplyDamageMessage, static_cast<void (T::*)(int32_t)>(&T::ApplyDamage))
      .Op("ApplyDamage", static_cast<void (T::*)(int32_t)>(&T::ApplyDamage))
      .Op("Dead", &T::Dead);
}
}  // namespace

// DamageManager, StaticDestroyObject, FireBullet, TankHUD, MouseLock, Explosion, ExplosionObject, RayShoot, ChainDamage
void RegisterWeaponDamageTypes(TypeRegistry& reg) {
  // The builder is kept in a variable because the helper takes it by non-const reference, which a
  // temporary could not bind to.
  auto dm = reg.Add<DamageManager>("DamageManager");
  dm.Field("Canvas", &DamageManager::Canvas)
      .Field("HealthBarImage", &DamageManager::HealthBarImage)
      .Field("IsVehicle", &DamageManager::IsVehicle)
      .Field("Effect", &DamageManager::Effect)
      .Field("HP", &DamageManager::HP)
      .Field("MaxHP", &DamageManager::MaxHP)
      .Field("LatestHit", &DamageManager::LatestHit)
      .Field("Character", &DamageManager::Character)
      .Field("MainCamera", &DamageManager::MainCamera);
  // This relies on DamageManager offering the same receiver methods as StaticDestroyObject,
  // although the helper needs no common base class.
  AddReceiverMessages(dm);

  // IsDead is registered along with the settings. An object whose IsDead is already true skips its
  // death sequence, because Dead returns at once. The removal delay is a compile-time constant and
  // is not a field.
  auto sdo = reg.Add<StaticDestroyObject>("StaticDestroyObject");
  sdo.Field("Canvas", &StaticDestroyObject::Canvas)
      .Field("HealthBarImage", &StaticDestroyObject::HealthBarImage)
      .Field("Effect", &StaticDestroyObject::Effect)
      .Field("DestroyObj", &StaticDestroyObject::DestroyObj)
      .Field("HP", &StaticDestroyObject::HP)
      .Field("MaxHP", &StaticDestroyObject::MaxHP)
      .Field("LatestHit", &StaticDestroyObject::LatestHit)
      .Field("MainCamera", &StaticDestroyObject::MainCamera)
      .Field("IsDead", &StaticDestroyObject::IsDead);
  AddReceiverMessages(sdo);

  reg.Add<FireBullet>("FireBullet")
      .Field("hitEffect", &FireBullet::hitEffect)
      .Field("speed", &FireBullet::speed)
      .Field("damage", &FireBullet::damage)
      .Field("objectPool", &FireBullet::objectPool)
      .Field("hitProcessed", &FireBullet::hitProcessed);

  reg.Add<TankHUD>("TankHUD")
      .Field("currentWeapon", &TankHUD::currentWeapon)
      .Field("weaponManager", &TankHUD::weaponManager)
      .Field("isLoadingMenu", &TankHUD::isLoadingMenu);

  // The lock state is a member of the nested Statics type and not of a component, hence Static in
  // place of Field. The operation is called MouseLocked although the function behind it is
  // SetMouseLocked.
  reg.Add<MouseLock>("MouseLock")
      .Static("mouseLocked", &MouseLock::Statics::mouseLocked)
      .Op("MouseLocked", &MouseLock::SetMouseLocked);

  reg.Add<Explosion>("Explosion")
      .Field("WeaponType", &Explosion::WeaponType)
      .Field("Force", &Explosion::Force)
      .Field("Radius", &Explosion::Radius)
      .Field("Sounds", &Explosion::Sounds)
      .Field("SoundsFar", &Explosion::SoundsFar)
      .Field("FarSoundDistance", &Explosion::FarSoundDistance)
      .Field("Sound", &Explosion::Sound)
      .Field("ShakeForce", &Explosion::ShakeForce)
      .Field("Damage", &Explosion::Damage)
      .Field("ParticleSystem", &Explosion::ParticleSystem)
      .Field("GroundEffect", &Explosion::GroundEffect)
      .Field("IsActive", &Explosion::IsActive)
      .Field("DroneWeapon", &Explosion::DroneWeapon);

  // Num is the one field here registered with bounds, from 0 to kMaxPieces.
  reg.Add<ExplosionObject>("ExplosionObject")
      .Field("Force", &ExplosionObject::Force)
      .Field("Template", &ExplosionObject::Template)
      .Field("Num", &ExplosionObject::Num, NumberRange{0, ExplosionObject::kMaxPieces})
      .Field("Scale", &ExplosionObject::Scale)
      .Field("Sounds", &ExplosionObject::Sounds)
      .Field("LifeTimeObject", &ExplosionObject::LifeTimeObject)
      .Field("RandomScale", &ExplosionObject::RandomScale)
      .Field("ShakeForce", &ExplosionObject::ShakeForce);

  // Base names DamageBase as the parent type, so only the members RayShoot adds are listed. The
  // pool field is objPool here but objectPool on FireBullet; each string must be used as spelled
  // for its own type.
  reg.Add<RayShoot>("RayShoot")
      .Base<DamageBase>()
      .Field("Range", &RayShoot::Range)
      .Field("AimPoint", &RayShoot::AimPoint)
      .Field("Explosion", &RayShoot::Explosion)
      .Field("LifeTime", &RayShoot::LifeTime)
      .Field("Trail", &RayShoot::Trail)
      .Field("objPool", &RayShoot::objPool)
      .Field("actived", &RayShoot::actived);

  // As with RayShoot, the parent is declared and its members are not repeated.
  reg.Add<ChainDamage>("ChainDamage")
      .Base<DamageBase>()
      .Field("ChainObject", &ChainDamage::ChainObject)
      .Field("NumberChain", &ChainDamage::NumberChain)
      .Field("Distance", &ChainDamage::Distance)
      .Field("Direction", &ChainDamage::Direction)
      .Field("actived", &ChainDamage::actived);
}

}  // namespace dovra
