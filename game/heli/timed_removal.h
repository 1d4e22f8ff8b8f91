#pragma once
// Timed removal of the helicopter package's leftovers.
//
// VrDestroyObject: debris of a destroyed helicopter. Each frame, until it strikes something
// (StopRot), it turns every node of `junks` by RotateAxis × RotateSpeed degrees; it is removed
// LifeTime seconds after its first frame.
// VrDestroyEffect: removes its object EffectTime seconds after its first frame.
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace dovra {

class VrDestroyObject : public Component {
 public:
  float LifeTime = 5.0f;
  Vec3 RotateAxis{0.0f, 1.0f, 0.0f};
  float RotateSpeed = 20.0f;  // degrees per frame
  std::vector<Ref<GameObject>> junks;
  bool StopRot = false;

  void Update() override;
  void OnCollisionEnter(const CollisionEvent& e) override;

 private:
  bool scheduled_ = false;
};

class VrDestroyEffect : public Component {
 public:
  float EffectTime = 10.0f;

  void Update() override;

 private:
  bool scheduled_ = false;
};

}  // namespace dovra
