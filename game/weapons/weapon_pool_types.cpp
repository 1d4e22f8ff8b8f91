/*
 * Registers the object pool, its manager, the damage types, the projectile movers and the enable
 * sound with the type registry, by the same name-to-member scheme as the launcher types. Two
 * families share fields through Base: Damage builds on DamageBase, registered just before it,
 * while MoverBullet and MoverMissile build on WeaponBase, whose entry is made in
 * RegisterWeaponLauncherTypes. The movers' inherited fields therefore depend on both registration
 * functions.
 */
#include "engine/audio/audio_source.h"
#include "engine/physics/rigidbody.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/line_renderer.h"
#include "engine/render/trail_renderer.h"
#include "game/weapons/damage.h"
#include "game/weapons/damage_base.h"
#include "game/weapons/mover_bullet.h"
#include "game/weapons/mover_missile.h"
#include "game/weapons/object_pool.h"
#include "game/weapons/object_pool_manager.h"
#include "game/weapons/sound_on_enable.h"
#include "game/weapons/weapon_base.h"
#include "game/weapons/weapons_topics.h"

namespace dovra {

// ObjectPool, ObjectPoolManager, DamageBase, Damage, MoverBullet, MoverMissile, SoundOnEnable
void RegisterWeaponPoolTypes(TypeRegistry& reg) {
  // Destroying is cast to its form without arguments, as overloads would make the bare name
  // ambiguous. OnDestroyed and SetDestroy are passed bare, so each must remain a single method.
  reg.Add<ObjectPool>("ObjectPool")
      .Field("Active", &ObjectPool::Active)
      .Field("Template", &ObjectPool::Template)
      .Field("LifeTime", &ObjectPool::LifeTime)
      .Field("positionTemp", &ObjectPool::positionTemp)
      .Field("rotationTemp", &ObjectPool::rotationTemp)
      .Field("scaleTemp", &ObjectPool::scaleTemp)
      .Field("rigidBody", &ObjectPool::rigidBody)
      .Field("lineRenderer", &ObjectPool::lineRenderer)
      .Field("trailRenderers", &ObjectPool::trailRenderers)
      .Field("trailTemp", &ObjectPool::trailTemp)
      .Op("OnDestroyed", &ObjectPool::OnDestroyed)
      .Op("Destroying", static_cast<void (ObjectPool::*)()>(&ObjectPool::Destroying))
      .Op("SetDestroy", &ObjectPool::SetDestroy);

  // Instantiate is not exposed by name; SpawnEffect and SpawnProjectile call it directly from C++.
  reg.Add<ObjectPoolManager>("ObjectPoolManager")
      .Field("usedObject", &ObjectPoolManager::usedObject)
      .Op("ClearPool", &ObjectPoolManager::ClearPool);

  // The Damage field has the same name as the derived type. Inside that type the plain name means
  // the class itself, so the member has to be taken through DamageBase, as here.
  reg.Add<DamageBase>("DamageBase")
      .Field("Effect", &DamageBase::Effect)
      .Field("Owner", &DamageBase::Owner)
      .Field("Damage", &DamageBase::Damage)
      .Field("objectPool", &DamageBase::objectPool)
      .Field("TargetTag", &DamageBase::TargetTag)
      .Field("IgnoreTag", &DamageBase::IgnoreTag);

  // objPool is a separate member from the objectPool inherited from DamageBase, so setting one by
  // name leaves the other unchanged.
  reg.Add<Damage>("Damage")
      .Base<DamageBase>()
      .Field("Explosive", &Damage::Explosive)
      .Field("DamageRadius", &Damage::DamageRadius)
      .Field("ExplosionRadius", &Damage::ExplosionRadius)
      .Field("ExplosionForce", &Damage::ExplosionForce)
      .Field("PhysicsForceMultiplier", &Damage::PhysicsForceMultiplier)
      .Field("UpwardModifier", &Damage::UpwardModifier)
      .Field("ApplyExplosionForce", &Damage::ApplyExplosionForce)
      .Field("RayChecker", &Damage::RayChecker)
      .Field("HitedActive", &Damage::HitedActive)
      .Field("TimeActive", &Damage::TimeActive)
      .Field("objPool", &Damage::objPool)
      .Field("previousPosition", &Damage::previousPosition)
      .Field("activeTime", &Damage::activeTime)
      .Field("CurrentDrone", &Damage::CurrentDrone);

  // Lifetime is spelled differently from MoverMissile's LifeTime; each string follows its own
  // member.
  reg.Add<MoverBullet>("MoverBullet")
      .Base<WeaponBase>()
      .Field("Lifetime", &MoverBullet::Lifetime)
      .Field("Speed", &MoverBullet::Speed)
      .Field("SpeedMax", &MoverBullet::SpeedMax)
      .Field("SpeedMult", &MoverBullet::SpeedMult)
      .Field("speedTemp", &MoverBullet::speedTemp)
      .Field("rigidBody", &MoverBullet::rigidBody);

  reg.Add<SoundOnEnable>("SoundOnEnable")
      .Field("Source", &SoundOnEnable::Source)
      .Field("FarClip", &SoundOnEnable::FarClip)
      .Field("FarDistance", &SoundOnEnable::FarDistance);

  // Seeker and DistanceLock are the missile's own members, distinct from the launcher's fields of
  // the same names.
  reg.Add<MoverMissile>("MoverMissile")
      .Base<WeaponBase>()
      .Field("Damping", &MoverMissile::Damping)
      .Field("Speed", &MoverMissile::Speed)
      .Field("SpeedMax", &MoverMissile::SpeedMax)
      .Field("SpeedMult", &MoverMissile::SpeedMult)
      .Field("Noise", &MoverMissile::Noise)
      .Field("TargetLockDirection", &MoverMissile::TargetLockDirection)
      .Field("DistanceLock", &MoverMissile::DistanceLock)
      .Field("DurationLock", &MoverMissile::DurationLock)
      .Field("Seeker", &MoverMissile::Seeker)
      .Field("LifeTime", &MoverMissile::LifeTime)
      .Field("locked", &MoverMissile::locked)
      .Field("timetorock", &MoverMissile::timetorock)
      .Field("timeCount", &MoverMissile::timeCount)
      .Field("speedTemp", &MoverMissile::speedTemp)
      .Field("rigidBody", &MoverMissile::rigidBody)
      .Field("Sound", &MoverMissile::Sound)
      .Field("IsUpgrationShown", &MoverMissile::IsUpgrationShown);
}

}  // namespace dovra
