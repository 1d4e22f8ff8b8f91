#pragma once
// An axis-aligned rectangle on the screen: pixels, origin bottom-left, y up.
#include "engine/core/math.h"

namespace dovra {

struct Rect {
  Vec2 min{0.0f};  // bottom-left corner
  Vec2 max{0.0f};  // top-right corner

  Vec2 size() const { return max - min; }
  Vec2 center() const { return (min + max) * 0.5f; }
  float width() const { return max.x - min.x; }
  float height() const { return max.y - min.y; }
  // Edges count as inside.
  bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
  bool operator==(const Rect&) const = default;
};

}  // namespace dovra
