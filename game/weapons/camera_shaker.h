#pragma once
// CameraShaker: the scene's shake state. A shake request sets a force that decays toward zero
// (a fraction 5 x frame time per frame); the offset is that force times one fast sine of game
// time, read by the cameras' CameraEffectComponent.
#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace dovra {

class CameraShaker : public Component {
 public:
  float ShakeMult = 0.1f;       // kept for the scene; cameras use their own multiplier
  float MaxDistance = 100.0f;   // kept for the scene; cameras use their own distance
  Vec3 PositionShaker{0.0f};    // world position the last shake came from
  Vec3 ShakeMagnitude{0.0f};    // current offset
  Vec3 positionTmp{0.0f};
  Vec3 forcePower{0.0f};

  void Shake(const Vec3& power, const Vec3& position);

  void Start() override;
  void Update() override;
};

}  // namespace dovra
