/*
 * Moves an object from child to child of the scene's "Waypoints" object, in child order, and
 * destroys it at the last one. Start() finds the route once; FixedUpdate() then makes one step or
 * one change of waypoint per physics tick.
 */
#include "game/enemies/waypoint_rider.h"

#include <glm/geometric.hpp>

#include "engine/runtime/runtime.h"

namespace dovra {

namespace {

GameObject* FindIn(Transform& t, const std::string& name) {
  GameObject& obj = t.gameObject();
  // An inactive object hides its whole subtree from the search, even children that are active
  // themselves.
  if (!obj.activeSelf()) return nullptr;
  if (obj.name == name) return &obj;
  for (Transform* child : t.children())
    if (GameObject* found = FindIn(*child, name)) return found;
  return nullptr;
}

}  // namespace

GameObject* FindActiveObjectNamed(Runtime& rt, const std::string& name) {
  for (GameObject* root : rt.Roots())
    if (GameObject* found = FindIn(root->transform(), name)) return found;
  return nullptr;
}

void WaypointRider::Start() {
  _waypoints = FindActiveObjectNamed(rt(), "Waypoints");
  if (!_waypoints) rt().log().Warning("Dovra No \"Waypoints\" object for " + gameObject().name + "; it stays");
}

void WaypointRider::FixedUpdate() {
  GameObject* route = _waypoints.get();
  // The negative check must come before the cast to size_t, which would turn -1 into a huge index.
  if (!route || _targetWaypoint < 0) return;
  Transform* target = route->transform().GetChild(static_cast<size_t>(_targetWaypoint));
  if (!target) return;
  const Vec3 to = target->position() - transform().position();
  const float d = glm::length(to);
  const Vec3 u = d <= 0.00001f ? Vec3(0.0f) : to / d;
  if (d < kReachDistance) {
    // With 3 children, index 1 advances to 2, while at index 2 the test 3 < 3 fails and the rider
    // is removed.
    if (static_cast<size_t>(_targetWaypoint) + 1 < route->transform().childCount()) {
      ++_targetWaypoint;
      Turn(u);
    } else {
      rt().Destroy(&gameObject());
    }
    return;
  }
  transform().SetPosition(transform().position() + u * movementSpeed * static_cast<float>(rt().time().fixedDeltaTime));
  Turn(u);
}

// `direction` is either unit length or zero, so 0.5 tells the two apart.
void WaypointRider::Turn(const Vec3& direction) {
  // Standing on the waypoint there is no direction to face: keep the heading.
  if (glm::length(direction) < 0.5f) return;
  // Each call covers a fixed share of the angle still left, so the turn eases out.
  transform().SetRotation(Slerp(transform().rotation(), LookRotation(direction), kTurnFactor));
}

}  // namespace dovra
