#pragma once
// Base of the collider components (BoxCollider, SphereCollider, CapsuleCollider).
//
// A collider belongs to the body of the nearest active Rigidbody on its object or an ancestor
// (a compound: its shape sits at its object's pose relative to that body), otherwise to a
// static body of its own object. It takes part in the world while it is enabled and its
// object is active; changes of its fields are picked up at the next fixed step. The layer
// of a collider is the layer of its body's object.
#include "engine/core/math.h"
#include "engine/physics/shape_def.h"
#include "engine/scene/component.h"

namespace dovra {

class Rigidbody;
class ScenePhysics;
struct PhysicsBodyRecord;

class Collider : public Component {
 public:
  Vec3 center{0.0f};       // in the object's local frame, metres (scaled by the object)
  bool isTrigger = false;  // reports overlaps; never pushes or is pushed

  // The shape in the own object's frame before its scale.
  virtual ShapeDef LocalShape() const = 0;

  // The rigid body this collider moves with, or null for a static collider (or an inactive one).
  Rigidbody* attachedRigidbody() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class ScenePhysics;
  ScenePhysics* physics_ = nullptr;
  uint64_t id_ = 0;                        // the shape user id in the world
  PhysicsBodyRecord* attached_ = nullptr;  // the body it is part of now
  ShapeDef built_{};                       // LocalShape() when the body was last built
  bool dirty_ = false;
};

}  // namespace dovra
