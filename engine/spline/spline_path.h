#pragma once
// A smooth path through control points: a centripetal Catmull-Rom curve (no cusps or loops
// within a segment, even with unevenly spaced points), walked at constant speed. The
// parameter t in [0, 1] is a fraction of the path's arc length, so equal steps of t cover
// equal distances. Points are in the path's local space (units as the caller's, metres in
// the game).
//
// The arc-length table is built when the points are set; queries do a binary search and an
// interpolation and never allocate.
//
// Edge cases: no points gives position (0, 0, 0) and length 0; one point gives that point
// and length 0; two points (open) give the straight line between them. Consecutive points
// closer than 1e-6 are merged. An open path clamps t to [0, 1]; a closed path wraps it.
// Where there is no direction (fewer than two distinct points) the tangent is +z (forward).
#include <vector>

#include <glm/glm.hpp>

namespace dovra {

class SplinePath {
 public:
  SplinePath() = default;
  SplinePath(std::vector<glm::vec3> points, bool closed) { SetPoints(std::move(points), closed); }

  // Replaces the control points and rebuilds the arc-length table.
  void SetPoints(std::vector<glm::vec3> points, bool closed);

  const std::vector<glm::vec3>& Points() const { return points_; }
  bool Closed() const { return closed_; }

  // Total arc length.
  float Length() const { return length_; }
  // Point at the fraction `t` of the arc length.
  glm::vec3 PositionAt(float t) const;
  // Unit direction of travel at the fraction `t` of the arc length.
  glm::vec3 TangentAt(float t) const;

 private:
  // One curve segment as a cubic in u in [0, 1]: p(u) = ((a u + b) u + c) u + d.
  struct Segment {
    glm::vec3 a, b, c, d;
  };
  struct Location {
    int segment;
    float u;
  };

  void Build();
  float NormaliseT(float t) const;
  Location Locate(float t) const;
  glm::vec3 Evaluate(const Location& at) const;
  glm::vec3 Derivative(const Location& at) const;

  std::vector<glm::vec3> points_;  // as given
  bool closed_ = false;

  std::vector<glm::vec3> distinct_;  // consecutive duplicates merged
  std::vector<Segment> segments_;
  // cumulative_[s * kSamples + k] = arc length from the start to sample k of segment s; the
  // last entry is the whole length.
  std::vector<double> cumulative_;
  float length_ = 0.0f;

  static constexpr int kSamples = 64;  // samples per segment
};

}  // namespace dovra
