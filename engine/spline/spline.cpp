/*
 * Answers world-space queries from a cached curve: each query goes through Path(), which compares
 * the current inputs with the copies kept from the last build and rebuilds on a difference.
 */
#include "engine/spline/spline.h"

#include "engine/scene/transform.h"

namespace dovra {

const SplinePath& Spline::Path() const {
  const glm::mat4 pose = transform().localToWorld();
  // Comparing points element by element comes last, so a cheaper test that already found a change
  // spares it.
  if (!built_ || closed != builtClosed_ || pose != builtPose_ || points != builtPoints_) {
    std::vector<glm::vec3> world;
    world.reserve(points.size());
    for (const Vec3& p : points) world.push_back(Vec3(pose * Vec4(p, 1.0f)));
    path_.SetPoints(std::move(world), closed);
    builtPoints_ = points;
    builtClosed_ = closed;
    builtPose_ = pose;
    built_ = true;
  }
  return path_;
}

float Spline::Length() const { return Path().Length(); }
Vec3 Spline::GetPosition(float t) const { return Path().PositionAt(t); }
Vec3 Spline::GetTangent(float t) const { return Path().TangentAt(t); }
void Spline::Sample(float t, Vec3& position, Vec3& tangent) const {
  const SplinePath& path = Path();
  position = path.PositionAt(t);
  tangent = path.TangentAt(t);
}

}  // namespace dovra
