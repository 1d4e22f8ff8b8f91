#pragma once
// A path placed in the scene: control points in the object's local space, walked through the
// object's transform. Queries are in world space: the curve runs through the control points
// carried to world space (SplinePath, centripetal Catmull-Rom at constant speed), so t in
// [0, 1] is a fraction of the world-space length. The curve is rebuilt when the points, the
// closed flag or the object's pose change.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/spline/spline_path.h"

namespace dovra {

class Spline : public Component {
 public:
  std::vector<Vec3> points;  // control points, local space (metres)
  bool closed = false;

  // World-space length in metres.
  float Length() const;
  // World position at the fraction `t` of the length (clamped when open, wrapped when closed).
  Vec3 GetPosition(float t) const;
  // Unit world direction of travel at `t`.
  Vec3 GetTangent(float t) const;
  // Both at once (the pose check runs once).
  void Sample(float t, Vec3& position, Vec3& tangent) const;

 private:
  const SplinePath& Path() const;

  mutable SplinePath path_;
  mutable std::vector<Vec3> builtPoints_;
  mutable bool builtClosed_ = false;
  mutable glm::mat4 builtPose_{0.0f};
  mutable bool built_ = false;
};

}  // namespace dovra
