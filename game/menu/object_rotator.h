#pragma once
// ObjectRotator: spins its object about `rotationAxis` (in the object's own frame) at
// `rotationSpeed` degrees per second of game time.
#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace dovra {

class ObjectRotator : public Component {
 public:
  Vec3 rotationAxis{0.0f, 1.0f, 0.0f};
  float rotationSpeed = 90.0f;  // degrees per second

  void Update() override;
};

}  // namespace dovra
