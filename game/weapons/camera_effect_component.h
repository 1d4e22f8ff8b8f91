#pragma once
// CameraEffectComponent: moves its camera away from its rest position by the scene shaker's
// offset, weakened with the distance from the camera to where the shake came from (nothing
// beyond MaxDistance).
#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace dovra {

class CameraEffectComponent : public Component {
 public:
  Vec3 positionTmp{0.0f};      // rest position: local, or world without a parent
  float MaxDistance = 100.0f;  // world units
  float ShakeMult = 0.2f;

  void Start() override;
  void Update() override;
};

}  // namespace dovra
