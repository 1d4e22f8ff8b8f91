/*
 * Turns the object a little each frame in proportion to the elapsed game time, so the speed does
 * not depend on the frame rate.
 */
#include "game/menu/object_rotator.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/runtime/runtime.h"
#include "engine/scene/transform.h"

namespace dovra {

void ObjectRotator::Update() {
  const float length = glm::length(rotationAxis);
  // Guards the division below; written as a negation so that a NaN length is refused too.
  if (!(length > 1e-6f)) return;
  const float degrees = rotationSpeed * rt().time().deltaTime;
  Transform& t = transform();
  // Multiplying on the right turns about the object's own axis. At 90 degrees per second a 0.02 s
  // frame adds 1.8 degrees, and normalising keeps rounding errors from building up.
  t.SetLocalRotation(glm::normalize(t.localRotation() * glm::angleAxis(glm::radians(degrees), rotationAxis / length)));
}

}  // namespace dovra
