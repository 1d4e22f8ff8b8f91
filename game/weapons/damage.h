#pragma once
// Damage: the damage member of a projectile. It detonates on contact (or on its timer):
// spawns the hit effect of the drone the player flies, damages what it struck or, when
// explosive, everything within DamageRadius and pushes bodies within ExplosionRadius, then
// returns the projectile to the pool (or destroys it).
//
// A projectile with a pool member counts as idle while that member is not Active: it neither
// ticks nor reacts to contacts (so a copy created without the pool manager never detonates
// through this member).
#include <cstdint>

#include "engine/core/math.h"
#include "game/weapons/damage_base.h"

namespace dovra {

class Transform;
struct CollisionEvent;

class Damage : public DamageBase {
 public:
  bool Explosive = false;  // area damage instead of single-target damage
  float DamageRadius = 20.0f;
  float ExplosionRadius = 10.0f;
  float ExplosionForce = 500.0f;
  float PhysicsForceMultiplier = 0.25f;
  float UpwardModifier = 1.0f;
  bool ApplyExplosionForce = true;
  bool RayChecker = false;   // kept for the scene files; no step reads it
  bool HitedActive = true;   // detonate on contact; false: on the timer only
  float TimeActive = 0.0f;   // timer delay, seconds
  Ref<ObjectPool> objPool;
  Transform* tr = nullptr;
  Vec3 previousPosition{0.0f};
  float activeTime = 0.0f;   // game time the projectile was enabled
  int32_t CurrentDrone = 0;  // the selected drone index

  // Blast queries take at most this many colliders.
  static constexpr int kMaxExplosionHits = 64;

  // Detonates now at `hitPosition`.
  void Active(const Vec3& hitPosition);

  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnCollisionEnter(const CollisionEvent& e) override;

 private:
  bool Idle() const;
  void NormalDamage(GameObject* target);
  void ExplosionDamage();
};

}  // namespace dovra
