#pragma once
// What a PhysicsWorld reports after a step.
#include "engine/core/math.h"
#include "engine/physics/collider_ref.h"

namespace dovra {

// A trigger shape began (or stopped) overlapping another collider. `other` may be a trigger
// as well (then both are triggers and either may be named first).
struct TriggerPairEvent {
  ColliderRef trigger;
  ColliderRef other;
};

// Two solid bodies began (or stopped) touching. One event per pair of bodies.
struct ContactEvent {
  ColliderRef a;
  ColliderRef b;
  Vec3 point{0.0f};             // world, metres (deepest contact point)
  Vec3 normal{0.0f};            // unit, from b toward a
  Vec3 relativeVelocity{0.0f};  // velocity of a minus velocity of b at the point before the
                                // step that made the contact, m/s (zero in exit events)
};

}  // namespace dovra
