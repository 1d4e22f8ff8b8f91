#pragma once
// A box collider: `size` full extents along the object's local axes, around `center`.
#include "engine/physics/collider.h"

namespace dovra {

class BoxCollider : public Collider {
 public:
  Vec3 size{1.0f};  // metres, before the object's scale

  ShapeDef LocalShape() const override { return ShapeDef::Box(center, size, isTrigger); }
};

}  // namespace dovra
