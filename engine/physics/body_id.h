#pragma once
// Handle to a body of a PhysicsWorld.
#include <cstdint>

namespace dovra {

// A body's slot and the generation of that slot. A handle of a destroyed body stays stale
// even after its slot is reused: the world ignores it (setters do nothing, getters return
// defaults, IsValid is false).
struct BodyId {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0 for the null handle

  bool IsNull() const { return generation == 0; }
  friend bool operator==(const BodyId&, const BodyId&) = default;
};

}  // namespace dovra
