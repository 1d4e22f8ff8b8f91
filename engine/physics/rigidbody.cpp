/*
 * Passes a component's physics calls on to the scene's physics world, with stored values to fall
 * back on while no moving body exists. Awake registers the component with ScenePhysics, which sets
 * physics_. After that, calls go through Sync, which applies pending changes first and returns a
 * null id if there is no dynamic or kinematic body. Velocities and the centre of mass are also
 * stored here, so that a body made later starts with them, while forces given without a body are
 * dropped.
 */
#include "engine/physics/rigidbody.h"

#include "engine/physics/scene_physics.h"
#include "engine/runtime/runtime.h"

namespace dovra {


void Rigidbody::Awake() { rt().Get<ScenePhysics>().Register(*this); }

void Rigidbody::OnEnable() {
  if (physics_) physics_->MarkDirty(*this);
}

// Only marks the change; the body leaves the world or changes type at the next flush.
void Rigidbody::OnDisable() {
  if (physics_) physics_->MarkDirty(*this);
}

void Rigidbody::OnDestroy() {
  if (physics_) physics_->Unregister(*this);
}

Vec3 Rigidbody::velocity() const {
  if (!physics_) return velocity_;
  const BodyId id = physics_->Sync(*this);
  return id.IsNull() ? velocity_ : physics_->world().GetLinearVelocity(id);
}

// Stored before the body is looked up, because Sync may create the body from velocity_ during this
// very call.
void Rigidbody::SetVelocity(const Vec3& v) {
  velocity_ = v;
  if (!physics_) return;
  if (const BodyId id = physics_->Sync(*this); !id.IsNull()) physics_->world().SetLinearVelocity(id, v);
}

Vec3 Rigidbody::angularVelocity() const {
  if (!physics_) return angularVelocity_;
  const BodyId id = physics_->Sync(*this);
  return id.IsNull() ? angularVelocity_ : physics_->world().GetAngularVelocity(id);
}

void Rigidbody::SetAngularVelocity(const Vec3& w) {
  angularVelocity_ = w;
  if (!physics_) return;
  if (const BodyId id = physics_->Sync(*this); !id.IsNull()) physics_->world().SetAngularVelocity(id, w);
}

Vec3 Rigidbody::centerOfMass() const {
  if (physics_)
    if (const BodyId id = physics_->Sync(*this); !id.IsNull()) return physics_->world().GetCenterOfMass(id);
  // Without a body there is no computed centre to ask for, so an unset value reads as the object's
  // origin.
  return centerOfMass_.value_or(Vec3(0.0f));
}

void Rigidbody::SetCenterOfMass(const Vec3& local) {
  centerOfMass_ = local;
  if (physics_)
    if (const BodyId id = physics_->Sync(*this); !id.IsNull()) physics_->world().SetCenterOfMass(id, local);
}

void Rigidbody::ResetCenterOfMass() {
  centerOfMass_.reset();
  if (physics_)
    if (const BodyId id = physics_->Sync(*this); !id.IsNull()) physics_->world().ResetCenterOfMass(id);
}

Vec3 Rigidbody::worldCenterOfMass() const {
  if (physics_)
    if (const BodyId id = physics_->Sync(*this); !id.IsNull()) return physics_->world().GetWorldCenterOfMass(id);
  return transform().TransformPoint(centerOfMass_.value_or(Vec3(0.0f)));
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
  if (!physics_) return;
  if (const BodyId id = physics_->Sync(*this); !id.IsNull()) physics_->world().AddForce(id, force, mode);
}

void Rigidbody::AddForceAtPosition(const Vec3& force, const Vec3& position, ForceMode mode) {
  if (!physics_) return;
  if (const BodyId id = physics_->Sync(*this); !id.IsNull())
    physics_->world().AddForceAtPosition(id, force, position, mode);
}

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
  if (!physics_) return;
  if (const BodyId id = physics_->Sync(*this); !id.IsNull()) physics_->world().AddTorque(id, torque, mode);
}

void Rigidbody::AddExplosionForce(float force, const Vec3& position, float radius, float upwardsModifier,
                                  ForceMode mode) {
  if (!physics_) return;
  if (const BodyId id = physics_->Sync(*this); !id.IsNull())
    physics_->world().AddExplosionForce(id, force, position, radius, upwardsModifier, mode);
}

// Only stores the target, so the last call before a step wins. BeforeStep uses it in place of the
// transform's position, and AfterStep clears it.
void Rigidbody::MovePosition(const Vec3& position) { movePosition_ = position; }
void Rigidbody::MoveRotation(const Quat& rotation) { moveRotation_ = rotation; }

// A body that is static or not in existence reads as awake.
bool Rigidbody::IsSleeping() const {
  if (!physics_) return false;
  const BodyId id = physics_->Sync(*this);
  return !id.IsNull() && physics_->world().IsSleeping(id);
}

void Rigidbody::WakeUp() {
  if (!physics_) return;
  if (const BodyId id = physics_->Sync(*this); !id.IsNull()) physics_->world().WakeUp(id);
}

}  // namespace dovra
