#pragma once
// Results of ray casts and overlap queries, and layer masks.
#include <cstdint>

#include "engine/core/math.h"
#include "engine/physics/collider_ref.h"

namespace dovra {

inline constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
// The mask bit of a layer (0..31).
constexpr uint32_t LayerBit(uint32_t layer) { return 1u << (layer & 31u); }

struct RayHit {
  Vec3 point{0.0f};   // world, metres
  Vec3 normal{0.0f};  // unit surface normal at the point, facing the ray's origin side
  float distance = 0; // metres from the ray's origin
  uint64_t userId = 0;
  BodyId bodyId;
  uint32_t shape = 0;
  uint64_t shapeUserId = 0;
};

// One collider touching an overlap query.
using OverlapResult = ColliderRef;

}  // namespace dovra
