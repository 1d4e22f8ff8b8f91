#pragma once
// VrDestroyBullet: the lifetime and hit handling of a helicopter bullet or missile. It ends
// its object DestroyTime seconds after its first frame, or when the object enters a collider
// whose root differs from Root (the shooter's hierarchy for a missile, the bullet's own root
// for a bullet). A missile then leaves its smoke behind (detached, no longer looping, removed
// after AfterEffectTime), spawns its mover's BlastEffect (at CustomPivot with UseCustomPivot)
// with a 10 s VrDestroyEffect, and is removed; a bullet is removed when what it struck is not
// another bullet.
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace dovra {

class ParticleSystem;

class VrDestroyBullet : public Component {
 public:
  float DestroyTime = 10.0f;
  float AfterEffectTime = 5.0f;
  Ref<GameObject> Root;
  std::vector<Ref<ParticleSystem>> Missileparticles;
  Ref<GameObject> blasttransform;
  float counter = 0.0f;  // not read

  void Awake() override;
  void Update() override;
  void OnTriggerEnter(const TriggerEvent& e) override;

 private:
  bool scheduled_ = false;
  bool done_ = false;
};

}  // namespace dovra
