#pragma once
// A strip through a list of points: laser shots, aiming lines. The points are world positions
// when `useWorldSpace`, else positions in the object's local space.
#include <vector>

#include "engine/core/math.h"
#include "engine/render/renderer.h"

namespace dovra {

class LineRenderer : public Renderer {
 public:
  std::vector<Vec3> positions{Vec3(0.0f), Vec3(0.0f, 0.0f, 1.0f)};
  bool useWorldSpace = true;
  float startWidth = 1.0f;  // metres, at the first point
  float endWidth = 1.0f;    // metres, at the last point
  Vec4 color{1.0f};         // rgba, 0..1

  int positionCount() const { return static_cast<int>(positions.size()); }
  // Resizes the list; new points are (0, 0, 0). A negative count is taken as 0.
  void SetPositionCount(int count);
  // Sets point `index`. An index outside 0..positionCount-1 is an error: logged, nothing changes.
  void SetPosition(int index, const Vec3& position);
  // Point `index`, or (0, 0, 0) with a logged error outside the list.
  Vec3 GetPosition(int index) const;
  // The points in world space.
  std::vector<Vec3> WorldPositions() const;

  void AppendDraws(DrawList& out) const override;
};

}  // namespace dovra
