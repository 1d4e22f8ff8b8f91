#pragma once
// The physics world of a runtime, on Bullet.
//
// Bodies are made from a BodyDef and named by a BodyId. The scene keeps one body per object
// with a rigid body (its colliders, and those of its children, are the body's shapes) and one
// static body per object with colliders but no rigid body. It creates a body when the object
// is activated the first time, disables it while the object is inactive, moves static and
// kinematic bodies with their objects (SetPose), copies the pose of dynamic bodies back to
// their objects after each step (GetPose), and destroys the body with the object.
//
// Each fixed step (Step) reports what began touching during that step: trigger enters and
// contact enters (and the matching exits), each naming both colliders by their owner ids.
// A pair is reported once when it begins touching, not again while it stays in touch.
// Which pairs can touch:
//   solid dynamic    with solid static, kinematic, dynamic
//   trigger on a static body     with anything on a kinematic or dynamic body
//   trigger on a kinematic or dynamic body   with anything (static solids included)
//   never two shapes of one body, never static with static, never an ignored pair.
//
// Two kinds of small fast bodies are moved by the world itself, outside Bullet's broadphase:
//   projectiles: dynamic continuous bodies with one solid sphere and no trigger (bullets,
//     bombs). Each step, after the other bodies have moved, the sphere is swept along the
//     step's motion; it stops touching the first solid it strikes, loses the velocity that
//     went into it (friction and restitution apply), pushes a dynamic body it strikes, and
//     the contact enters in that step. It touches what it rests against while within 2 cm,
//     and enters the triggers it overlaps or passes through.
//   probes: kinematic bodies with one trigger sphere and nothing else (enemy bullets). Each
//     step the sphere is swept from the last step's placement to the current one, and every
//     collider it overlaps or passed through touches it.
//   Projectiles and probes do not meet each other; queries see them (probes as triggers).
//
// Queries (Raycast, RaycastAll, OverlapSphere) test the exact shapes, allocate nothing, and
// see the poses as last set or stepped. Units: metres, seconds, kilograms, radians for
// angular velocities. Axes: x right, y up, z forward.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>

#include "engine/core/math.h"
#include "engine/physics/body_def.h"
#include "engine/physics/body_id.h"
#include "engine/physics/force_mode.h"
#include "engine/physics/physics_events.h"
#include "engine/physics/physics_queries.h"
#include "engine/physics/shape_def.h"

namespace dovra {

struct PhysicsWorldDef {
  Vec3 gravity{0.0f, -9.81f, 0.0f};  // m/s²
};

struct Pose {
  Vec3 position{0.0f};
  Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

class PhysicsWorld {
 public:
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  explicit PhysicsWorld(const PhysicsWorldDef& def = {});
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  void SetGravity(const Vec3& gravity);
  Vec3 Gravity() const;

  // --- Bodies ---------------------------------------------------------------------------
  BodyId CreateBody(const BodyDef& def);
  // Removes the body at once; its handle becomes stale. No exit events are reported for
  // pairs it was in.
  void DestroyBody(BodyId id);
  bool IsValid(BodyId id) const;
  size_t BodyCount() const;

  // A disabled body is outside the world (no contacts, events or query hits) and keeps its
  // shapes, settings, pose and velocity. Disabling a body wakes the bodies resting on it and
  // ends its pairs without exit events; enabled again, what it touches enters again.
  void SetEnabled(BodyId id, bool enabled);
  bool IsEnabled(BodyId id) const;

  // Replaces the shapes (and the uniform scale) of a body; velocity and pose are kept.
  void SetShapes(BodyId id, std::span<const ShapeDef> shapes, float scale = 1.0f);
  size_t ShapeCount(BodyId id) const;

  BodyType GetType(BodyId id) const;
  // Switches a kinematic body to dynamic or back. Static bodies stay static.
  void SetKinematic(BodyId id, bool kinematic);

  uint64_t GetUserId(BodyId id) const;
  uint32_t GetLayer(BodyId id) const;
  void SetLayer(BodyId id, uint32_t layer);

  // The object's pose (its origin, not the centre of mass). On a static or kinematic body
  // SetPose moves it (a kinematic body gets the velocity of that move during the next
  // step); on a dynamic body it teleports it, keeping its velocity.
  void SetPose(BodyId id, const Vec3& position, const Quat& rotation);
  Pose GetPose(BodyId id) const;

  // --- Rigid-body settings (kinematic and dynamic bodies; ignored on static ones) -------
  void SetMass(BodyId id, float mass);
  float GetMass(BodyId id) const;
  void SetUseGravity(BodyId id, bool useGravity);
  bool GetUseGravity(BodyId id) const;
  // Drag in 1/s: velocity *= max(0, 1 − drag × dt) at the start of every step.
  void SetDrag(BodyId id, float drag);
  float GetDrag(BodyId id) const;
  void SetAngularDrag(BodyId id, float angularDrag);
  float GetAngularDrag(BodyId id) const;
  // Local centre of mass (see BodyDef::centerOfMass); ResetCenterOfMass returns to the
  // shapes' centre.
  void SetCenterOfMass(BodyId id, const Vec3& localCenter);
  void ResetCenterOfMass(BodyId id);
  Vec3 GetCenterOfMass(BodyId id) const;       // local
  Vec3 GetWorldCenterOfMass(BodyId id) const;  // world
  void SetContinuous(BodyId id, bool continuous);

  Vec3 GetLinearVelocity(BodyId id) const;   // m/s
  Vec3 GetAngularVelocity(BodyId id) const;  // rad/s
  // Dynamic bodies only; they wake up.
  void SetLinearVelocity(BodyId id, const Vec3& velocity);
  void SetAngularVelocity(BodyId id, const Vec3& velocity);
  bool IsSleeping(BodyId id) const;
  void WakeUp(BodyId id);

  // --- Forces (dynamic bodies only; they wake up) -----------------------------------------
  // Through the centre of mass.
  void AddForce(BodyId id, const Vec3& force, ForceMode mode = ForceMode::Force);
  // At a world point: also turns the body.
  void AddForceAtPosition(BodyId id, const Vec3& force, const Vec3& position,
                          ForceMode mode = ForceMode::Force);
  void AddTorque(BodyId id, const Vec3& torque, ForceMode mode = ForceMode::Force);
  // A blast at `position`. d is the distance from the blast to the closest point of the
  // body's solid shapes (0 when the blast is inside them). Nothing happens when radius > 0
  // and d > radius. The magnitude is force × (1 − d / radius) (force itself when radius is
  // 0). It pushes through the centre of mass, along the direction from the blast point
  // lowered by upwardsModifier metres on y to the body's centre of mass (straight up when
  // those coincide), so a positive modifier lifts bodies.
  void AddExplosionForce(BodyId id, float force, const Vec3& position, float radius,
                         float upwardsModifier = 0.0f, ForceMode mode = ForceMode::Force);

  // Bodies a and b no longer touch each other (no contact, no trigger events); false
  // restores the pair.
  void IgnoreCollision(BodyId a, BodyId b, bool ignore = true);
  bool IsIgnoringCollision(BodyId a, BodyId b) const;

  // --- Simulation -----------------------------------------------------------------------
  // Advances by dt seconds (the scene's fixed step) and fills the event lists below, which
  // stay valid until the next Step. dt <= 0 only clears them.
  void Step(float dt);
  std::span<const TriggerPairEvent> TriggerEnters() const;
  // Exits are reported for pairs that separate while both bodies stay in the world (not for
  // a body destroyed, disabled or given new shapes).
  std::span<const TriggerPairEvent> TriggerExits() const;
  std::span<const ContactEvent> ContactEnters() const;
  std::span<const ContactEvent> ContactExits() const;

  // --- Queries --------------------------------------------------------------------------
  // The nearest collider hit by the ray, among bodies whose layer is in layerMask.
  // A ray starting inside a shape does not hit that shape. `direction` need not be unit.
  std::optional<RayHit> Raycast(const Vec3& origin, const Vec3& direction,
                                float maxDistance = kInfinity, uint32_t layerMask = kAllLayers,
                                bool hitTriggers = false) const;
  // Every collider hit by the ray, one hit per collider; when there are more than out.size()
  // the nearest ones are kept. Sorted by distance. Returns the count written.
  size_t RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                    uint32_t layerMask, std::span<RayHit> out, bool hitTriggers = false) const;
  // Colliders whose shape touches the sphere (one result per collider), in the order found;
  // stops when `out` is full. Returns the count written.
  size_t OverlapSphere(const Vec3& center, float radius, uint32_t layerMask,
                       std::span<OverlapResult> out, bool hitTriggers = false) const;
  // The point of a collider closest to `point` (`point` itself when inside). shape < 0: the
  // nearest of the body's solid shapes (of all its shapes when it has no solid one).
  Vec3 ClosestPoint(BodyId id, const Vec3& point, int shape = -1) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace dovra
