#pragma once
// A pointer event as the interface receives it: a finger or the mouse (pointer 0) going down,
// moving while down, or going up. Positions are pixels, origin bottom-left.
#include "engine/core/math.h"

namespace dovra {

enum class PointerPhase { Down, Drag, Up };

struct PointerEvent {
  int pointerId = 0;
  PointerPhase phase = PointerPhase::Down;
  Vec2 position{0.0f};       // pixels
  Vec2 delta{0.0f};          // pixels moved since this pointer's previous event (0 for a down)
  Vec2 pressPosition{0.0f};  // pixels, where this pointer went down
};

}  // namespace dovra
