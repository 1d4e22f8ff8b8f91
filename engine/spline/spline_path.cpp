/*
 * Turns control points into cubic segments and a table of running chord lengths, then answers
 * queries by distance along that table. SetPoints stores the input and Build derives the rest from
 * it; PositionAt and TangentAt go through Locate to find a segment and u, then evaluate the cubic
 * or its derivative. With fewer than two distinct points there are no segments and no table, so
 * both must test for that before they call Locate.
 */
#include "engine/spline/spline_path.h"

#include <algorithm>
#include <cmath>

namespace dovra {

namespace {

constexpr float kMergeDistance = 1e-6f;
constexpr glm::vec3 kForward{0.0f, 0.0f, 1.0f};

// Knot interval of centripetal Catmull-Rom: |p1 - p0|^0.5.
float KnotStep(const glm::vec3& p0, const glm::vec3& p1) {
  return std::sqrt(glm::length(p1 - p0));
}

}  // namespace

void SplinePath::SetPoints(std::vector<glm::vec3> points, bool closed) {
  points_ = std::move(points);
  closed_ = closed;
  Build();
}

void SplinePath::Build() {
  // Cleared up front so that the early return below leaves nothing from a previous set of points.
  distinct_.clear();
  segments_.clear();
  cumulative_.clear();
  length_ = 0.0f;

  for (const glm::vec3& p : points_) {
    // The comparison is with the last point kept, so a run of tiny steps still adds a point once
    // it has moved far enough.
    if (distinct_.empty() || glm::length(p - distinct_.back()) > kMergeDistance) distinct_.push_back(p);
  }
  // A closed path whose last point repeats the first would otherwise get a closing segment of no
  // length.
  if (closed_ && distinct_.size() > 1 && glm::length(distinct_.front() - distinct_.back()) <= kMergeDistance)
    distinct_.pop_back();

  const int n = static_cast<int>(distinct_.size());
  if (n < 2) return;

  const int segmentCount = closed_ ? n : n - 1;
  const auto point = [&](int i) -> glm::vec3 {
    // The second modulo handles negative indices: with n = 4, i = -1 gives (-1 + 4) % 4 = 3, the
    // last point.
    if (closed_) return distinct_[static_cast<size_t>(((i % n) + n) % n)];
    // Open ends continue straight: the missing neighbour is the reflection of the next point.
    if (i < 0) return 2.0f * distinct_[0] - distinct_[1];
    if (i >= n) return 2.0f * distinct_[static_cast<size_t>(n - 1)] - distinct_[static_cast<size_t>(n - 2)];
    return distinct_[static_cast<size_t>(i)];
  };

  segments_.reserve(static_cast<size_t>(segmentCount));
  for (int s = 0; s < segmentCount; ++s) {
    const glm::vec3 p0 = point(s - 1), p1 = point(s), p2 = point(s + 1), p3 = point(s + 2);
    Segment seg;
    if (!closed_ && n == 2) {
      // A two-point path is exactly the straight line.
      seg = {glm::vec3(0.0f), glm::vec3(0.0f), p2 - p1, p1};
    } else {
      // Hermite form of the centripetal curve on [t1, t2], rescaled to u in [0, 1].
      const float d01 = std::max(KnotStep(p0, p1), 1e-6f);
      const float d12 = std::max(KnotStep(p1, p2), 1e-6f);
      const float d23 = std::max(KnotStep(p2, p3), 1e-6f);
      // Tangents at p1 and p2, multiplied by d12 because u covers that knot interval in one unit.
      // For points one unit apart on a line, each d is 1 and m1 = 1 - 2/2 + 1 = 1.
      const glm::vec3 m1 = ((p1 - p0) / d01 - (p2 - p0) / (d01 + d12) + (p2 - p1) / d12) * d12;
      const glm::vec3 m2 = ((p2 - p1) / d12 - (p3 - p1) / (d12 + d23) + (p3 - p2) / d23) * d12;
      seg.a = 2.0f * (p1 - p2) + m1 + m2;
      seg.b = 3.0f * (p2 - p1) - 2.0f * m1 - m2;
      seg.c = m1;
      seg.d = p1;
    }
    segments_.push_back(seg);
  }

  cumulative_.reserve(static_cast<size_t>(segmentCount * kSamples + 1));
  double total = 0.0;
  glm::vec3 previous = segments_[0].d;
  for (int s = 0; s < segmentCount; ++s) {
    for (int k = 0; k < kSamples; ++k) {
      // Sample 0 of a segment is also the end of the one before, so only the end of the last
      // segment has to be added after the loop.
      const glm::vec3 p = Evaluate({s, static_cast<float>(k) / kSamples});
      total += glm::length(p - previous);
      previous = p;
      cumulative_.push_back(total);
    }
  }
  total += glm::length(Evaluate({segmentCount - 1, 1.0f}) - previous);
  cumulative_.push_back(total);
  length_ = static_cast<float>(total);
}

float SplinePath::NormaliseT(float t) const {
  if (std::isnan(t)) return 0.0f;
  // Wraps negative values too: 1.25 gives 0.25 and -0.25 gives 0.75.
  if (closed_) return t - std::floor(t);
  return std::clamp(t, 0.0f, 1.0f);
}

SplinePath::Location SplinePath::Locate(float t) const {
  const int segmentCount = static_cast<int>(segments_.size());
  const double target = static_cast<double>(NormaliseT(t)) * cumulative_.back();
  // First table entry at or beyond the target distance.
  const auto it = std::lower_bound(cumulative_.begin(), cumulative_.end(), target);
  // At least 1, so that lo is a valid index even when a target of 0 matches the first entry.
  const int hi = static_cast<int>(std::clamp<std::ptrdiff_t>(it - cumulative_.begin(), 1,
                                                              static_cast<std::ptrdiff_t>(cumulative_.size()) - 1));
  const int lo = hi - 1;
  const double span = cumulative_[static_cast<size_t>(hi)] - cumulative_[static_cast<size_t>(lo)];
  const double f = span > 0.0 ? std::clamp((target - cumulative_[static_cast<size_t>(lo)]) / span, 0.0, 1.0) : 0.0;
  // Sample index i sits at segment i / kSamples, u = (i % kSamples) / kSamples.
  const double sample = lo + f;
  // With 64 samples per segment, lo = 70 and f = 0.5 give segment 1 and u = 6.5 / 64. The very end
  // of the table would give a segment one past the last, so it is pulled back and u becomes 1.
  int segment = static_cast<int>(sample / kSamples);
  if (segment >= segmentCount) segment = segmentCount - 1;
  const float u = static_cast<float>((sample - static_cast<double>(segment) * kSamples) / kSamples);
  return {segment, std::clamp(u, 0.0f, 1.0f)};
}

glm::vec3 SplinePath::Evaluate(const Location& at) const {
  const Segment& s = segments_[static_cast<size_t>(at.segment)];
  const float u = at.u;
  return ((s.a * u + s.b) * u + s.c) * u + s.d;
}

glm::vec3 SplinePath::Derivative(const Location& at) const {
  const Segment& s = segments_[static_cast<size_t>(at.segment)];
  const float u = at.u;
  return (3.0f * s.a * u + 2.0f * s.b) * u + s.c;
}

glm::vec3 SplinePath::PositionAt(float t) const {
  if (distinct_.empty()) return glm::vec3(0.0f);
  if (segments_.empty()) return distinct_[0];
  if (!closed_ && distinct_.size() == 2) {
    const float f = NormaliseT(t);
    return distinct_[0] + (distinct_[1] - distinct_[0]) * f;
  }
  return Evaluate(Locate(t));
}

glm::vec3 SplinePath::TangentAt(float t) const {
  if (segments_.empty()) return kForward;
  const Location at = Locate(t);
  glm::vec3 d = Derivative(at);
  float len = glm::length(d);
  if (len < 1e-6f) {
    // A standstill point of the curve: use the direction between nearby samples instead.
    const float step = 1.0f / kSamples;
    const glm::vec3 a = Evaluate({at.segment, std::max(0.0f, at.u - step)});
    const glm::vec3 b = Evaluate({at.segment, std::min(1.0f, at.u + step)});
    d = b - a;
    len = glm::length(d);
    if (len < 1e-9f) return kForward;
  }
  return d / len;
}

}  // namespace dovra
