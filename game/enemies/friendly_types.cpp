/*
 * Registers the friendly units, route markers and small helpers by name, so that their listed
 * fields and operations can be reached through the registry.
 */
#include "engine/reflect/type_registry.h"
#include "engine/runtime/runtime.h"
#include "engine/spline/spline.h"
#include "game/enemies/auto_destroy.h"
#include "game/enemies/enemies_topics.h"
#include "game/enemies/move_friendly_player.h"
#include "game/enemies/waypoint.h"
#include "game/enemies/waypoint_rider.h"
#include "game/freemode/free_mode_manager.h"
#include "game/level/game_manager.h"

namespace dovra {

// MoveFriendlyPlayer, WaypointRider, Waypoint, WaypointManager, AmmoRefill, AutoDestroy
void RegisterFriendlyTypes(TypeRegistry& reg) {
  using M = MoveFriendlyPlayer;
  // StartMoving is overloaded, so the cast is needed to pick the version without arguments; it
  // forwards to the event handler and so obeys the same start-once rule.
  reg.Add<M>("MoveFriendlyPlayer")
      .Field("IsMoveOnSpline", &M::IsMoveOnSpline)
      .Field("spline", &M::spline)
      .Field("speed", &M::speed)
      .Field("MoveTime", &M::MoveTime)
      .Field("distance", &M::distance)
      .Field("splineLength", &M::splineLength)
      .Field("t", &M::t)
      .Field("GM", &M::GM)
      .Field("FGM", &M::FGM)
      .Field("IsMoveOnStart", &M::IsMoveOnStart)
      .Field("isTriggered", &M::isTriggered)
      .Field("IsEnd", &M::IsEnd)
      .Field("Endspline", &M::Endspline)
      .Op("StartMoving", static_cast<void (M::*)()>(&M::StartMoving));

  // `_targetWaypoint` is the child index the rider heads for first, so a value above 0 starts it
  // partway along the route. `_waypoints` is looked up again in Start(), which replaces a value
  // set here.
  reg.Add<WaypointRider>("WaypointRider")
      .Field("_targetWaypoint", &WaypointRider::_targetWaypoint)
      .Field("_waypoints", &WaypointRider::_waypoints)
      .Field("movementSpeed", &WaypointRider::movementSpeed);

  reg.Add<Waypoint>("Waypoint");
  // Start() rebuilds this list, so entries set beforehand are dropped.
  reg.Add<WaypointManager>("WaypointManager").Field("Waypoints", &WaypointManager::Waypoints);
  reg.Add<AmmoRefill>("AmmoRefill");
  reg.Add<AutoDestroy>("AutoDestroy");
}

}  // namespace dovra
