#pragma once
// A sphere collider of `radius` around `center` (scaled by the largest axis of the object's scale).
#include "engine/physics/collider.h"

namespace dovra {

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;  // metres, before the object's scale

  ShapeDef LocalShape() const override { return ShapeDef::Sphere(center, radius, isTrigger); }
};

}  // namespace dovra
