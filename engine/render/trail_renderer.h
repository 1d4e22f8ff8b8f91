#pragma once
// A ribbon behind a moving object: keeps the world positions its object passed through during
// the last `time` seconds of scaled time. Once per frame, after LateUpdate, a visible,
// emitting trail samples its object's position (when it has moved at least
// `minVertexDistance` since the last kept point) and every trail drops points older than
// `time`. Drawing adds the object's current position as the head.
#include <span>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/renderer.h"

namespace dovra {

struct TrailPoint {
  Vec3 position{0.0f};  // world
  double time = 0.0;    // scaled seconds (Time::time) when it was sampled
};

class TrailRenderer : public Renderer {
 public:
  float time = 5.0f;               // seconds a point stays; 0 or less keeps none
  bool emitting = true;            // whether new points are added
  float minVertexDistance = 0.1f;  // metres between kept points
  float startWidth = 1.0f;         // metres, at the head
  float endWidth = 0.0f;           // metres, at the tail
  Vec4 color{1.0f};                // rgba, 0..1

  // Kept points, oldest first.
  std::span<const TrailPoint> points() const { return {points_.data() + first_, points_.size() - first_}; }
  int positionCount() const { return static_cast<int>(points_.size() - first_); }
  // Forgets every point.
  void Clear() {
    points_.clear();
    first_ = 0;
  }

  bool advancesOverTime() const override { return true; }
  void AfterUpdateStep() override;
  void AppendDraws(DrawList& out) const override;

 private:
  // Kept points are points_[first_..]: dropping the oldest moves first_, and the dropped
  // slots are reclaimed in place, so a trail in steady flight allocates nothing.
  std::vector<TrailPoint> points_;
  size_t first_ = 0;
};

}  // namespace dovra
