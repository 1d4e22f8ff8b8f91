#pragma once
// What components receive in OnTriggerEnter / OnTriggerExit / OnCollisionEnter (component.h).
// The pointers are valid during the call only; keep a Ref to hold on to them.
#include "engine/core/math.h"

namespace dovra {

class Collider;
class GameObject;
class Rigidbody;

// A trigger began (or stopped) overlapping another collider. Delivered to both objects, each
// seeing the other side in `other`.
struct TriggerEvent {
  Collider* other = nullptr;              // the other collider
  GameObject* otherObject = nullptr;      // the object of the other collider
  Rigidbody* otherRigidbody = nullptr;    // the body the other collider belongs to, or null
  Collider* thisCollider = nullptr;       // the receiving side's collider
};

// Two solid colliders began touching. Delivered to both objects.
struct CollisionEvent {
  Collider* other = nullptr;
  GameObject* otherObject = nullptr;
  Rigidbody* otherRigidbody = nullptr;
  Collider* thisCollider = nullptr;
  Vec3 point{0.0f};             // world, metres (the deepest contact point)
  Vec3 normal{0.0f};            // unit, pointing from the other collider toward this one
  Vec3 relativeVelocity{0.0f};  // this side's velocity minus the other's at the point, m/s
};

}  // namespace dovra
