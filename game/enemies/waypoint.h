#pragma once
// Route markers: a Waypoint hides its object's renderer when play begins (markers are visible
// only while a scene is laid out), and a WaypointManager collects every Waypoint of the scene
// at its start. AmmoRefill is a marker without behaviour that scenes may place.
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace dovra {

class Waypoint : public Component {
 public:
  void Start() override;
};

class WaypointManager : public Component {
 public:
  std::vector<Ref<Waypoint>> Waypoints;  // every Waypoint of the scene, found at start

  void Start() override;
};

class AmmoRefill : public Component {};

}  // namespace dovra
