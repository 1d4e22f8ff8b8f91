#pragma once
// Definition of one collider shape of a body.
#include <cstdint>

#include "engine/core/math.h"

namespace dovra {

enum class ShapeType { Box, Sphere, Capsule };

// One collider of a body. Lengths are metres in the body's local frame, before the body's
// uniform scale is applied. A body holds any number of shapes (a compound).
//
//   ShapeDef{.type = ShapeType::Sphere, .center = {0, 1, 0}, .radius = 0.25f}
struct ShapeDef {
  ShapeType type = ShapeType::Box;
  Vec3 center{0.0f};               // offset from the body's origin
  Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // orientation in the body (a capsule's axis is its local y)
  Vec3 size{1.0f};                 // Box: full extents along local x, y, z
  float radius = 0.5f;             // Sphere and Capsule
  float height = 2.0f;             // Capsule: total height along local y, caps included;
                                   // below 2 × radius the capsule is a sphere
  // A trigger reports overlaps (trigger events) and never pushes or is pushed.
  bool isTrigger = false;
  // Opaque id of the collider this shape stands for; reported with hits and events.
  uint64_t userId = 0;

  static ShapeDef Box(Vec3 center, Vec3 size, bool isTrigger = false) {
    return {.type = ShapeType::Box, .center = center, .size = size, .isTrigger = isTrigger};
  }
  static ShapeDef Sphere(Vec3 center, float radius, bool isTrigger = false) {
    return {.type = ShapeType::Sphere, .center = center, .radius = radius, .isTrigger = isTrigger};
  }
  static ShapeDef Capsule(Vec3 center, float radius, float height, bool isTrigger = false) {
    return {.type = ShapeType::Capsule,
            .center = center,
            .radius = radius,
            .height = height,
            .isTrigger = isTrigger};
  }
};

}  // namespace dovra
