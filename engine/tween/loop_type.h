#pragma once

namespace dovra {

// How a tween with several loops runs each next loop.
enum class LoopType {
  Restart,  // every loop runs from the start value to the end value
  Yoyo,     // loops alternate: start to end, then end back to start, ...
};

}  // namespace dovra
