/*
 * Forwards a collider's life cycle to ScenePhysics: Awake registers it, enabling and disabling
 * mark it dirty, and destruction unregisters it.
 */
#include "engine/physics/collider.h"

#include "engine/physics/rigidbody.h"
#include "engine/physics/scene_physics.h"
#include "engine/runtime/runtime.h"

namespace dovra {

Rigidbody* Collider::attachedRigidbody() const {
  // Flushed before attached_ is read, since a pending change may move the collider to another
  // body.
  if (physics_) physics_->Flush();
  if (!attached_ || attached_->type == BodyType::Static) return nullptr;
  return attached_->rigidbody;
}

void Collider::Awake() { rt().Get<ScenePhysics>().Register(*this); }

void Collider::OnEnable() {
  if (physics_) physics_->MarkDirty(*this);
}

void Collider::OnDisable() {
  if (physics_) physics_->MarkDirty(*this);
}

void Collider::OnDestroy() {
  if (physics_) physics_->Unregister(*this);
}

}  // namespace dovra
