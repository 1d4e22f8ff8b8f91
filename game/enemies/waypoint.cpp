/*
 * Hides route markers at start and gathers them into a list, which is cleared first so that
 * nothing is listed twice.
 */
#include "game/enemies/waypoint.h"

#include "engine/render/renderer.h"
#include "engine/runtime/runtime.h"

namespace dovra {

void Waypoint::Start() {
  if (Renderer* r = GetComponent<Renderer>()) r->SetEnabled(false);
}

void WaypointManager::Start() {
  Waypoints.clear();
  for (Waypoint* w : rt().FindObjectsOfType<Waypoint>()) Waypoints.emplace_back(w);
}

}  // namespace dovra
