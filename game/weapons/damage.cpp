/*
 * Carries a projectile from being enabled to its detonation. Awake caches the pool member that
 * Idle and Active rely on, and OnEnable stamps the time the timer counts from. Either Update or an
 * accepted contact then calls Active, which spawns the effect, applies the blast if Explosive and
 * gives the object up. Single-target damage is dealt in OnCollisionEnter just before Active, so a
 * timer detonation without Explosive damages nothing.
 */
#include "game/weapons/damage.h"

#include <algorithm>
#include <array>

#include "engine/physics/collider.h"
#include "engine/physics/collision_events.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/scene_physics.h"
#include "engine/runtime/runtime.h"
#include "game/level/pref_keys.h"
#include "game/weapons/damage_pack.h"
#include "game/weapons/object_pool.h"
#include "game/weapons/pooled_spawn.h"

namespace dovra {

void Damage::Awake() {
  tr = &transform();
  objPool = GetComponent<ObjectPool>();
  // Read once per object, so a projectile reused from the pool keeps the index it found here.
  CurrentDrone = rt().prefs().GetInt(prefs::kDroneIndex, 0);
}

void Damage::OnEnable() {
  previousPosition = transform().position();
  activeTime = static_cast<float>(rt().time().time);
}

bool Damage::Idle() const {
  const ObjectPool* pool = objPool.get();
  return pool && !pool->Active;
}

void Damage::Update() {
  if (Idle()) return;
  const float now = static_cast<float>(rt().time().time);
  // With HitedActive on, a TimeActive of 0 means no timer; with it off, 0 detonates on the first
  // update. Enabled at 12 s with a delay of 3 s, it goes off from 15 s on.
  if ((!HitedActive || TimeActive > 0) && now >= activeTime + TimeActive) Active(transform().position());
}

void Damage::OnCollisionEnter(const CollisionEvent& e) {
  if (Idle() || !HitedActive) return;
  // The object struck is the body's object when the collider belongs to one.
  GameObject* other = e.otherRigidbody ? &e.otherRigidbody->gameObject() : e.otherObject;
  if (other->tag == gameObject().tag || !DoDamageCheck(other)) return;
  if (!Explosive) NormalDamage(other);
  Active(transform().position());
}

void Damage::NormalDamage(GameObject* target) {
  if (target) target->SendMessage(kApplyDamageMessage, DamagePack{DamageBase::Damage, Owner});
}

void Damage::Active(const Vec3& hitPosition) {
  if (CurrentDrone >= 0 && static_cast<size_t>(CurrentDrone) < Effect.size()) {
    if (const TemplateRef& fx = Effect[static_cast<size_t>(CurrentDrone)])
      SpawnPooledForLifeTime(rt(), fx, hitPosition, Quat(1.0f, 0.0f, 0.0f, 0.0f), 3.0f);
  } else if (!Effect.empty()) {
    rt().log().Warning("Damage on '" + gameObject().name + "' has no hit effect for drone " +
                       std::to_string(CurrentDrone));
  }
  if (Explosive) ExplosionDamage();
  if (ObjectPool* pool = objPool.get())
    pool->OnDestroyed();
  else
    rt().Destroy(&gameObject());
}

void Damage::ExplosionDamage() {
  // A blast's own copy of the query results: a receiver's death may set off another blast.
  std::array<Collider*, kMaxExplosionHits> hits{};
  const Vec3 center = transform().position();
  // Queries the larger radius once, then tests each collider against both by its object's
  // position, not its surface. With the default radii, an object 15 m away is damaged but not
  // pushed.
  const size_t n = rt().Get<ScenePhysics>().OverlapSphere(center, std::max(DamageRadius, ExplosionRadius), hits);
  const DamagePack pack{DamageBase::Damage, Owner};
  for (size_t i = 0; i < n; ++i) {
    Collider* c = hits[i];
    const Vec3 d = c->transform().position() - center;
    const float d2 = glm::dot(d, d);
    if (d2 <= ExplosionRadius * ExplosionRadius && ApplyExplosionForce)
      if (Rigidbody* rb = c->attachedRigidbody())
        rb->AddExplosionForce(ExplosionForce * PhysicsForceMultiplier, center, ExplosionRadius, UpwardModifier,
                              ForceMode::Impulse);
    if (d2 <= DamageRadius * DamageRadius) {
      GameObject* obj = &c->gameObject();
      if (obj == Owner.get()) continue;
      if (DoDamageCheck(obj)) obj->SendMessage(kApplyDamageMessage, pack);
    }
  }
}

}  // namespace dovra
