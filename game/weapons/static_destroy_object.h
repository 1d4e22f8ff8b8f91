#pragma once
// StaticDestroyObject: the damage receiver of destructible scenery that counts as a target. At
// zero hit points it switches on its prepared effect and destroyed-state model, reports the
// kill to the level content manager and the wave manager (whichever are present), once, and
// removes its own object 0.5 s later (so the effect and the destroyed model belong beside it,
// not under it).
#include <cstdint>

#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "game/weapons/damage_pack.h"

namespace dovra {

class Camera;
class Image;

class StaticDestroyObject : public Component {
 public:
  Ref<GameObject> Canvas;     // the health-bar panel; inactive until the first hit
  Ref<Image> HealthBarImage;  // the health bar
  Ref<GameObject> Effect;     // placed in the scene, activated at death
  Ref<GameObject> DestroyObj; // the destroyed-state model, activated at death
  int32_t HP = 100;
  int32_t MaxHP = 100;
  Ref<GameObject> LatestHit;  // Owner of the last DamagePack received
  Ref<Camera> MainCamera;     // the bar looks the way it looks
  bool IsDead = false;

  static constexpr double kRemoveDelay = 0.5;  // seconds of game time after death

  virtual void ApplyDamage(const DamagePack& damage);
  virtual void ApplyDamage(int32_t damage);
  void Dead();

  void Start() override;
  void LateUpdate() override;

 private:
  void Hit(int32_t damage);
};

}  // namespace dovra
