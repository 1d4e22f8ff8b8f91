#pragma once
// Names one collider (a shape of a body) in query results and events.
#include <cstdint>

#include "engine/physics/body_id.h"

namespace dovra {

struct ColliderRef {
  BodyId bodyId;
  uint64_t userId = 0;       // the body's BodyDef::userId
  uint32_t shape = 0;        // index into the body's shapes
  uint64_t shapeUserId = 0;  // that shape's ShapeDef::userId
};

}  // namespace dovra
