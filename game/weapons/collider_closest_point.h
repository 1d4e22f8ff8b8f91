#pragma once
// The point of a collider closest to a world point (the point itself when inside): where an
// enemy bullet's hit effect appears on the drone.
#include "engine/core/math.h"

namespace dovra {

class Collider;

// World position; `collider`'s own object pose and scale apply (a sphere or capsule on a
// non-uniformly scaled object is taken in its scaled local frame).
Vec3 ColliderClosestPoint(const Collider& collider, const Vec3& point);

}  // namespace dovra
