#pragma once
// MoverBullet: flies a bullet or an unguided bomb straight along its forward axis (or, with
// PhysicsProjectile, lets its body fly and turns it along its velocity), speeding up to
// SpeedMax. Returned to the pool (or destroyed) Lifetime seconds after it starts or is revived.
#include <cstdint>

#include "engine/scene/ref.h"
#include "game/weapons/weapon_base.h"

namespace dovra {

class Rigidbody;

class MoverBullet : public WeaponBase {
 public:
  int32_t Lifetime = 0;   // seconds
  float Speed = 80.0f;    // m/s
  float SpeedMax = 80.0f;
  float SpeedMult = 1.0f; // m/s gained per second
  float speedTemp = 0.0f;
  Ref<Rigidbody> rigidBody;

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void FixedUpdate() override;

 private:
  bool Pooled() const;
};

}  // namespace dovra
