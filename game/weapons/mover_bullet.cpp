/*
 * Drives the body on physics steps and ends the flight through the pool when there is one,
 * otherwise by destroying the object. Awake has to come first: it saves the configured Speed,
 * which OnEnable puts back after an earlier flight raised it.
 */
#include "game/weapons/mover_bullet.h"

#include "engine/physics/rigidbody.h"
#include "engine/runtime/runtime.h"
#include "game/weapons/object_pool.h"
#include "game/weapons/weapon_system.h"

namespace dovra {

bool MoverBullet::Pooled() const { return objectPool && WeaponSystem::Pool(rt()); }

void MoverBullet::Awake() {
  speedTemp = Speed;
  objectPool = GetComponent<ObjectPool>();
  rigidBody = GetComponent<Rigidbody>();
}

void MoverBullet::OnEnable() {
  Speed = speedTemp;
  if (Pooled()) objectPool->SetDestroy(static_cast<float>(Lifetime));
}

void MoverBullet::Start() {
  if (Pooled())
    objectPool->SetDestroy(static_cast<float>(Lifetime));
  else
    rt().Destroy(&gameObject(), Lifetime);
}

void MoverBullet::FixedUpdate() {
  if (Pooled() && !objectPool->Active) return;
  Rigidbody* rb = rigidBody.get();
  if (!rb) return;
  if (PhysicsProjectile) {
    const Vec3 v = rb->velocity();
    if (v != Vec3(0.0f)) transform().SetRotation(LookRotation(v, transform().up()));
  } else {
    rb->SetVelocity(transform().forward() * Speed);
  }
  // The test precedes the addition, so Speed can finish up to one step's gain above SpeedMax.
  if (Speed < SpeedMax) Speed += SpeedMult * rt().time().fixedDeltaTime;
}

}  // namespace dovra
