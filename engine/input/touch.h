#pragma once
// One finger on the screen during a frame.
#include "engine/core/math.h"

namespace dovra {

enum class TouchPhase {
  Began,       // went down this frame
  Moved,       // moved this frame
  Stationary,  // held without moving this frame
  Ended,       // lifted this frame (the touch is gone next frame)
};

struct Touch {
  int fingerId = -1;                // the pointer id
  Vec2 position{0.0f};              // pixels, origin bottom-left
  Vec2 deltaPosition{0.0f};         // pixels moved since the previous frame (0 when it began)
  Vec2 pressPosition{0.0f};         // pixels, where it went down
  TouchPhase phase = TouchPhase::Began;
};

}  // namespace dovra
