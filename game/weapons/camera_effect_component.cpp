/*
 * Offsets an object from the rest position captured in Start. Every Update recomputes from that
 * position, so shakes never accumulate.
 */
#include "game/weapons/camera_effect_component.h"

#include <glm/geometric.hpp>

#include "engine/runtime/runtime.h"
#include "game/weapons/camera_effects.h"
#include "game/weapons/camera_shaker.h"

namespace dovra {

void CameraEffectComponent::Start() {
  positionTmp = transform().parent() ? transform().localPosition() : transform().position();
}

void CameraEffectComponent::Update() {
  CameraShaker* shaker = rt().GetStatics<CameraEffects::Statics>().Shaker.get();
  // A zero MaxDistance would divide by zero below.
  if (!shaker || MaxDistance <= 0.0f) return;
  const float d = glm::distance(transform().position(), shaker->PositionShaker);
  // With MaxDistance 100 and distance 25, k is 0.75; beyond 100 it is 0.
  const float k = Clamp(MaxDistance - d, 0.0f, MaxDistance) / MaxDistance;
  const Vec3 p = positionTmp + shaker->ShakeMagnitude * k * ShakeMult;
  if (transform().parent())
    transform().SetLocalPosition(p);
  else
    transform().SetPosition(p);
}

}  // namespace dovra
