#pragma once
// A capsule collider along the object's local y axis: `height` from cap to cap (caps
// included; below 2 × radius it is a sphere), `radius` of the caps, around `center`.
#include "engine/physics/collider.h"

namespace dovra {

class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;  // metres, before the object's scale
  float height = 2.0f;

  ShapeDef LocalShape() const override { return ShapeDef::Capsule(center, radius, height, isTrigger); }
};

}  // namespace dovra
