/*
 * Start registers the shaker, Shake replaces the stored force, and Update decays it and derives
 * the offset.
 */
#include "game/weapons/camera_shaker.h"

#include <cmath>

#include "engine/runtime/runtime.h"
#include "game/weapons/camera_effects.h"

namespace dovra {

void CameraShaker::Shake(const Vec3& power, const Vec3& position) {
  PositionShaker = position;
  forcePower = -power;
}

void CameraShaker::Start() { rt().GetStatics<CameraEffects::Statics>().Shaker = this; }

void CameraShaker::Update() {
  // Without the clamp, a frame longer than 0.2 s would overshoot zero and flip the force.
  const float k = Clamp01(5.0f * rt().time().deltaTime);
  forcePower = forcePower + (Vec3(0.0f) - forcePower) * k;
  ShakeMagnitude = forcePower * static_cast<float>(std::sin(80.0 * rt().time().time));
}

}  // namespace dovra
