#pragma once
// A half-line in world space: the ray a camera casts through a screen point.
#include "engine/core/math.h"

namespace dovra {

struct Ray {
  Vec3 origin{0.0f};                // world, metres
  Vec3 direction{0.0f, 0.0f, 1.0f}; // unit length

  // The point `distance` metres along the ray.
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace dovra
