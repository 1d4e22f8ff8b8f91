#pragma once
// RayShoot: a hit-scan shot. When its object starts, and every time it is enabled again from
// the pool, it casts a ray along its forward axis up to `Range`, damages what the ray meets
// with the "ApplyDamage" message, spawns its explosion at the end of the ray (at full range
// when nothing was met) and draws its trail from the muzzle to that point.
#include <cstdint>

#include "engine/assets/assets.h"
#include "engine/core/math.h"
#include "engine/scene/ref.h"
#include "game/weapons/damage_base.h"

namespace dovra {

class LineRenderer;
class ObjectPool;

class RayShoot : public DamageBase {
 public:
  int32_t Range = 10000;     // metres
  Vec3 AimPoint{0.0f};       // end of the last ray, world
  TemplateRef Explosion;     // spawned at the end of the ray
  float LifeTime = 1.0f;     // seconds the shot stays
  Ref<LineRenderer> Trail;   // optional
  Ref<ObjectPool> objPool;   // own pool member
  bool actived = false;      // has shot once (at start)

  void Awake() override;
  void Start() override;
  void OnEnable() override;

 private:
  void Shoot();
};

}  // namespace dovra
