/*
 * Samples the object's position into a list, expires old points by advancing first_, and draws the
 * rest as one line ending at the object.
 */
#include "engine/render/trail_renderer.h"

#include "engine/render/draw_list.h"
#include "engine/runtime/runtime.h"

namespace dovra {

void TrailRenderer::AfterUpdateStep() {
  const double now = rt().time().time;
  if (time <= 0.0f) {
    Clear();
    return;
  }
  while (first_ < points_.size() && now - points_[first_].time > time + 1e-9) ++first_;
  if (first_ == points_.size()) {
    Clear();
  } else if (first_ > 0 && points_.size() == points_.capacity()) {
    // Erasing waits until the next push_back would reallocate, so the shifting is rare and the
    // capacity is reused.
    points_.erase(points_.begin(), points_.begin() + static_cast<std::ptrdiff_t>(first_));
    first_ = 0;
  }
  // Expiry has already run, so a hidden or non-emitting trail still fades out.
  if (!emitting || !isVisible()) return;
  const Vec3 p = transform().position();
  if (first_ == points_.size() || glm::distance(points_.back().position, p) >= minVertexDistance)
    points_.push_back({p, now});
}

void TrailRenderer::AppendDraws(DrawList& out) const {
  LineDraw d;
  d.renderer = this;
  d.firstPoint = static_cast<uint32_t>(out.linePoints.size());
  for (const TrailPoint& p : points()) out.linePoints.push_back(p.position);
  const Vec3 head = transform().position();
  // The head is skipped when the newest point is already there, which avoids a zero-length last
  // segment.
  if (emitting && time > 0.0f && (first_ == points_.size() || points_.back().position != head))
    out.linePoints.push_back(head);
  d.pointCount = static_cast<uint32_t>(out.linePoints.size()) - d.firstPoint;
  if (d.pointCount < 2) {
    // One point makes no line, so it is taken back out of the shared list.
    out.linePoints.resize(d.firstPoint);
    return;
  }
  // The line runs oldest → head; the head is the trail's start.
  d.startWidth = endWidth;
  d.endWidth = startWidth;
  d.color = color;
  d.layer = gameObject().layer;
  d.trail = true;
  out.lines.push_back(d);
}

}  // namespace dovra
