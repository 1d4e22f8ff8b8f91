#pragma once
// Definition of a physics body, passed to PhysicsWorld::CreateBody.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/shape_def.h"

namespace dovra {

// Static: never moves by itself (terrain, walls, colliders of objects without a rigid body);
//   it can be placed with SetPose. Static bodies never touch other static bodies.
// Kinematic: moved only by SetPose (it follows its object); pushes dynamic bodies with the
//   velocity implied by its moves, is not pushed, ignores forces.
// Dynamic: moved by the simulation (gravity, forces, contacts); drives its object (GetPose).
enum class BodyType { Static, Kinematic, Dynamic };

//   BodyDef{.type = BodyType::Dynamic, .position = {0, 5, 0},
//           .shapes = {ShapeDef::Sphere({}, 0.5f)}, .mass = 2.0f}
struct BodyDef {
  BodyType type = BodyType::Static;
  Vec3 position{0.0f};                      // the object's origin, metres
  Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  float scale = 1.0f;                       // uniform scale applied to every shape
  std::vector<ShapeDef> shapes{};

  // Rigid-body settings (kinematic and dynamic bodies).
  float mass = 1.0f;                        // kg, at least 1e-7
  bool useGravity = true;
  // Linear and angular drag, 1/s: at the start of every step the velocity is multiplied by
  // max(0, 1 − drag × dt) (angular velocity likewise by angularDrag).
  float drag = 0.0f;
  float angularDrag = 0.05f;
  // Centre of mass in the object's local frame, metres (not scaled). When empty it is the
  // volume-weighted centre of the solid shapes.
  std::optional<Vec3> centerOfMass{};
  Vec3 linearVelocity{0.0f};                // m/s, world frame
  Vec3 angularVelocity{0.0f};               // rad/s, world frame
  // Swept motion for fast small bodies (projectiles): the body stops at the first solid it
  // would pass through within a step instead of tunnelling.
  bool continuous = false;
  float friction = 0.6f;
  float restitution = 0.0f;                 // bounciness, 0..1

  uint32_t layer = 0;                       // 0..31, tested against query layer masks
  uint64_t userId = 0;                      // opaque id of the owner, reported with hits and events
  bool enabled = true;                      // false: created outside the world (see SetEnabled)
};

}  // namespace dovra
