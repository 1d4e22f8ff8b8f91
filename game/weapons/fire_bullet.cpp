/*
 * Moves the bullet every frame and turns its first contact with a "Player" object into damage, hit
 * feedback and either a screen flash or an effect. hitProcessed guards that sequence and is
 * cleared on enable, so a revived bullet can hit again. Start and the end of a hit use the same
 * test, own pool member plus pool manager, to choose between pool and destruction.
 */
#include "game/weapons/fire_bullet.h"

#include <glm/geometric.hpp>

#include "engine/physics/collision_events.h"
#include "engine/render/camera.h"
#include "engine/runtime/runtime.h"
#include "game/drone/hit_feedback.h"
#include "game/drone/player_health.h"
#include "game/drone/screen_hit_flash.h"
#include "game/weapons/collider_closest_point.h"
#include "game/weapons/object_pool.h"
#include "game/weapons/pooled_spawn.h"
#include "game/weapons/weapon_system.h"

namespace dovra {

void FireBullet::Awake() { objectPool = GetComponent<ObjectPool>(); }

void FireBullet::OnEnable() { hitProcessed = false; }

void FireBullet::Start() {
  if (!objectPool || !WeaponSystem::Pool(rt())) rt().Destroy(&gameObject(), kUnpooledLifeTime);
}

void FireBullet::Update() {
  Transform& tr = transform();
  tr.SetPosition(tr.position() + tr.forward() * (speed * rt().time().deltaTime));
}

void FireBullet::OnTriggerEnter(const TriggerEvent& ev) {
  if (hitProcessed || !ev.otherObject || !ev.otherObject->CompareTag("Player")) return;
  // Set before the damage goes out, so a second trigger event in the same flight does nothing.
  hitProcessed = true;
  if (PlayerHealth* health = ev.otherObject->GetComponent<PlayerHealth>()) health->DamageApply(damage);
  HitFeedback::DroneHit(rt(), *ev.otherObject, transform().forward());
  // An event without a collider falls back to the bullet's own position.
  const Vec3 at = ev.other ? ColliderClosestPoint(*ev.other, transform().position()) : transform().position();
  const Camera* view = Camera::main(rt());
  if (view && glm::distance(view->transform().position(), at) < kCameraClearance)
    ScreenHitFlash::Flash(rt());
  else if (hitEffect)
    SpawnPooledOrCreate(rt(), hitEffect, at, Quat(1.0f, 0.0f, 0.0f, 0.0f), true);
  if (objectPool && WeaponSystem::Pool(rt()))
    objectPool->OnDestroyed();
  else
    rt().Destroy(&gameObject());
}

}  // namespace dovra
