/*
 * Fires one ray per activation along the object's forward axis, then spawns the explosion, sends
 * the damage and sets the trail. Start fires the first shot and OnEnable the later ones; actived
 * keeps the first enable from firing as well.
 */
#include "game/weapons/ray_shoot.h"

#include "engine/physics/scene_physics.h"
#include "engine/render/line_renderer.h"
#include "engine/runtime/runtime.h"
#include "game/weapons/damage_pack.h"
#include "game/weapons/object_pool.h"
#include "game/weapons/pooled_spawn.h"
#include "game/weapons/weapon_system.h"

namespace dovra {

void RayShoot::Awake() {
  DamageBase::Awake();
  objPool = GetComponent<ObjectPool>();
}

void RayShoot::Start() {
  DamageBase::Start();
  Shoot();
  actived = true;
}

void RayShoot::OnEnable() {
  DamageBase::OnEnable();
  if (objPool && WeaponSystem::Pool(rt())) objPool->SetDestroy(LifeTime);
  if (actived) Shoot();
}

void RayShoot::Shoot() {
  Runtime& r = rt();
  IgnoreSelf(Owner.get());
  const Transform& tr = transform();
  const Vec3 origin = tr.position();
  const Vec3 forward = tr.forward();
  const Quat rotation = tr.rotation();
  const auto hit = r.Get<ScenePhysics>().Raycast(origin, forward, static_cast<float>(Range));
  // Held as a Ref and read again after the explosion is spawned, so an object destroyed in between
  // gets no message.
  Ref<GameObject> struck = hit ? hit->gameObject : nullptr;
  // A miss uses the far end of the range, giving the explosion and trail an end point.
  AimPoint = hit ? hit->point : origin + forward * static_cast<float>(Range);
  if (GameObject* boom = SpawnPooledOrCreate(r, Explosion, AimPoint, rotation, true)) {
    boom->transform().SetRotation(LookRotation(forward));
    if (DamageBase* db = boom->GetComponent<DamageBase>()) db->TargetTag = TargetTag;
  }
  if (GameObject* target = struck.get()) target->SendMessage(kApplyDamageMessage, DamagePack{Damage, Owner});
  if (Trail) {
    Trail->SetPosition(0, origin);
    Trail->SetPosition(1, AimPoint);
  }
  if (!WeaponSystem::Pool(r)) r.Destroy(&gameObject(), LifeTime);
}

}  // namespace dovra
