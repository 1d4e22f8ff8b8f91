/*
 * Moves the point into the collider's local frame, clamps it to the shape there and maps the
 * result back to the world.
 */
#include "game/weapons/collider_closest_point.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/physics/collider.h"
#include "engine/runtime/runtime.h"

namespace dovra {

Vec3 ColliderClosestPoint(const Collider& collider, const Vec3& point) {
  const Transform& tr = collider.transform();
  const ShapeDef shape = collider.LocalShape();
  const Vec3 p = tr.InverseTransformPoint(point) - shape.center;
  // The sphere and capsule cases change q only when the point lies outside, so an inside point
  // comes back as it was.
  Vec3 q = p;
  switch (shape.type) {
    case ShapeType::Box: {
      const Vec3 h = shape.size * 0.5f;
      q = Vec3(std::clamp(p.x, -h.x, h.x), std::clamp(p.y, -h.y, h.y), std::clamp(p.z, -h.z, h.z));
      break;
    }
    case ShapeType::Sphere: {
      const float l = glm::length(p);
      if (l > shape.radius) q = p * (shape.radius / l);
      break;
    }
    case ShapeType::Capsule: {
      // Half the straight part: height 2 and radius 0.5 give 0.5. The max stops a short capsule
      // from passing reversed bounds to std::clamp.
      const float halfSegment = std::max(0.0f, shape.height * 0.5f - shape.radius);
      const Vec3 axis(0.0f, std::clamp(p.y, -halfSegment, halfSegment), 0.0f);
      const Vec3 v = p - axis;
      const float l = glm::length(v);
      if (l > shape.radius) q = axis + v * (shape.radius / l);
      break;
    }
  }
  return tr.TransformPoint(q + shape.center);
}

}  // namespace dovra
