#pragma once
// WaypointRider: a walker that goes from child to child of the scene's active object named
// "Waypoints" at `movementSpeed` world units per second (in physics steps), turning halfway
// toward its direction of travel at every step, and removes its own object once it is within
// 0.1 of the last child. Without a "Waypoints" object (or with one without children) it stays.
#include <cstdint>
#include <string>

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace dovra {

class Runtime;

class WaypointRider : public Component {
 public:
  int32_t _targetWaypoint = 0;    // index of the child being approached
  Ref<GameObject> _waypoints;     // the object named "Waypoints"
  float movementSpeed = 3.0f;     // world units per second

  static constexpr float kReachDistance = 0.1f;  // a waypoint closer than this is reached
  static constexpr float kTurnFactor = 0.5f;     // share of the turn made per step

  void Start() override;
  void FixedUpdate() override;

 private:
  void Turn(const Vec3& direction);
};

// The first active object named `name` in the running scene (depth first from the top-level
// objects), else among the surviving ones; null when there is none.
GameObject* FindActiveObjectNamed(Runtime& rt, const std::string& name);

}  // namespace dovra
