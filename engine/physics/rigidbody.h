#pragma once
// A rigid body: the object (with its colliders and those of its children that have no body of
// their own) is moved by the physics simulation (dynamic) or by its transform (kinematic).
//
// Dynamic bodies drive their object's world pose after each fixed step; moving the transform
// of a dynamic body from code teleports it at the next step (keeping its velocity). Kinematic
// bodies follow their transform at each fixed step and push dynamic bodies. The settings
// (mass, isKinematic, useGravity, drag, angularDrag, continuous) may be changed at any time;
// they apply at the next fixed step or the next call below, whichever comes first. While the
// object is inactive the body is out of the world and keeps its velocity.
//
// Units: metres, seconds, kilograms; angular velocities in radians per second.
#include <optional>

#include "engine/core/math.h"
#include "engine/physics/force_mode.h"
#include "engine/scene/component.h"

namespace dovra {

class ScenePhysics;
struct PhysicsBodyRecord;

class Rigidbody : public Component {
 public:
  float mass = 1.0f;          // kg
  bool isKinematic = false;
  bool useGravity = true;
  float drag = 0.0f;          // 1/s: velocity *= max(0, 1 − drag × dt) each step
  float angularDrag = 0.05f;  // 1/s, likewise for the angular velocity
  bool continuous = false;    // swept motion for fast small bodies (projectiles)

  Vec3 velocity() const;                   // m/s, world
  void SetVelocity(const Vec3& v);
  Vec3 angularVelocity() const;            // rad/s, world
  void SetAngularVelocity(const Vec3& w);
  // Centre of mass in the object's local frame; by default the centre of the solid colliders.
  Vec3 centerOfMass() const;
  void SetCenterOfMass(const Vec3& local);
  void ResetCenterOfMass();
  Vec3 worldCenterOfMass() const;

  // Forces on dynamic bodies (ignored on kinematic ones); the body wakes up.
  void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(const Vec3& force, const Vec3& position, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
  // A blast at `position` (see PhysicsWorld::AddExplosionForce): nothing beyond `radius`
  // (when > 0), linear falloff to the body's closest point, pushing from the blast point
  // lowered by `upwardsModifier` metres.
  void AddExplosionForce(float force, const Vec3& position, float radius, float upwardsModifier = 0.0f,
                         ForceMode mode = ForceMode::Force);

  // Moves the body to a world pose during the next fixed step: a kinematic body sweeps there
  // (pushing what is in the way), a dynamic one is placed there. The transform follows after
  // the step.
  void MovePosition(const Vec3& position);
  void MoveRotation(const Quat& rotation);

  bool IsSleeping() const;
  void WakeUp();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class ScenePhysics;
  ScenePhysics* physics_ = nullptr;
  PhysicsBodyRecord* record_ = nullptr;
  // Kept while the body is out of the world (and before it is first made).
  Vec3 velocity_{0.0f};
  Vec3 angularVelocity_{0.0f};
  std::optional<Vec3> centerOfMass_;
  std::optional<Vec3> movePosition_;
  std::optional<Quat> moveRotation_;
};

}  // namespace dovra
