/*
 * Keeps a line's points and adds them to the frame's draw list as one strip. Points are stored as
 * given, in world or object space depending on useWorldSpace, and are converted only when read out
 * in world space or drawn. SetPosition and GetPosition accept only indices below the current
 * count, so the count has to be set first.
 */
#include "engine/render/line_renderer.h"

#include <algorithm>
#include <string>

#include "engine/render/draw_list.h"
#include "engine/runtime/runtime.h"

namespace dovra {

// A negative count empties the line; shrinking drops points from the end and keeps the rest.
void LineRenderer::SetPositionCount(int count) { positions.resize(static_cast<size_t>(std::max(0, count))); }

void LineRenderer::SetPosition(int index, const Vec3& position) {
  if (index < 0 || index >= positionCount()) {
    rt().log().Error("LineRenderer.SetPosition: index " + std::to_string(index) + " is outside the " +
                     std::to_string(positionCount()) + " positions of '" + gameObject().name + "'");
    return;
  }
  positions[static_cast<size_t>(index)] = position;
}

Vec3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) {
    rt().log().Error("LineRenderer.GetPosition: index " + std::to_string(index) + " is outside the " +
                     std::to_string(positionCount()) + " positions of '" + gameObject().name + "'");
    return Vec3(0.0f);
  }
  return positions[static_cast<size_t>(index)];
}

std::vector<Vec3> LineRenderer::WorldPositions() const {
  if (useWorldSpace) return positions;
  const glm::mat4 m = transform().localToWorld();
  std::vector<Vec3> out;
  out.reserve(positions.size());
  // The w of 1 makes the object's translation apply to the point.
  for (const Vec3& p : positions) out.push_back(Vec3(m * Vec4(p, 1.0f)));
  return out;
}

void LineRenderer::AppendDraws(DrawList& out) const {
  // A strip needs two points, so shorter lines add nothing.
  if (positions.size() < 2) return;
  LineDraw d;
  d.renderer = this;
  // Taken before the points are appended: with 10 points already in the shared list, a line of 3
  // gets firstPoint 10 and owns entries 10 to 12.
  d.firstPoint = static_cast<uint32_t>(out.linePoints.size());
  d.pointCount = static_cast<uint32_t>(positions.size());
  d.startWidth = startWidth;
  d.endWidth = endWidth;
  d.color = color;
  d.layer = gameObject().layer;
  if (useWorldSpace) {
    out.linePoints.insert(out.linePoints.end(), positions.begin(), positions.end());
  } else {
    const glm::mat4 m = transform().localToWorld();
    for (const Vec3& p : positions) out.linePoints.push_back(Vec3(m * Vec4(p, 1.0f)));
  }
  out.lines.push_back(d);
}

}  // namespace dovra
