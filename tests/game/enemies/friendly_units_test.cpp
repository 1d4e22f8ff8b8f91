/*
 * Checks how units that do not fight move through a level and leave it: a truck driven along a
 * spline, a walker following markers, and an object that removes itself after a delay. The helpers
 * build a small road or route in an empty runtime; the tests then advance time and compare
 * positions with speed times time. The truck waits for a start event from a controller unless it
 * is told to move at once, while the walker finds its route by object name. Removal is observed
 * through a Ref, which turns false when its object is destroyed.
 */
#include <gtest/gtest.h>

#include "../level/level_test_scene.h"
#include "engine/render/mesh_renderer.h"
#include "engine/spline/spline.h"
#include "game/enemies/auto_destroy.h"
#include "game/enemies/move_friendly_player.h"
#include "game/enemies/waypoint.h"
#include "game/enemies/waypoint_rider.h"
#include "game/freemode/free_mode_manager.h"
#include "game/level/game_manager.h"

namespace dovra {
namespace {

using testing::GameRuntimeDef;
using testing::MakeInactive;
using testing::RunFor;

// A friendly unit on a straight path along +z of `length` metres; its end actions switch `flag` on.
MoveFriendlyPlayer* AddUnit(Runtime& rt, float length, bool moveOnStart, GameObject* flag) {
  auto* path = rt.CreateObject("Road")->AddComponent<Spline>();
  path->points = {Vec3(0.0f), Vec3(0.0f, 0.0f, length * 0.5f), Vec3(0.0f, 0.0f, length)};
  // Created inactive, so that the path, the start flag and the end action are in place before the
  // unit is activated.
  GameObject* obj = MakeInactive(rt, "Truck");
  auto* unit = obj->AddComponent<MoveFriendlyPlayer>();
  unit->spline = path;
  unit->IsMoveOnStart = moveOnStart;
  unit->Endspline.actions.push_back({.target = flag, .arg = true, .call = "GameObject.SetActive"});
  obj->SetActive(true);
  return unit;
}

TEST(MoveFriendlyPlayer, DrivesFromTheStartOfPlayAndParksAtTheEndOfItsPathFacingAlongIt) {
  struct Case {
    const char* controller;
  };
  // The unit has to react to the start event of either controller, so the same drive is run once
  // with each.
  for (const Case c : {Case{"level"}, Case{"free"}}) {
    Runtime rt(GameRuntimeDef());
    Notification<>* start = nullptr;
    Component* sender = nullptr;
    if (std::string(c.controller) == "level") {
      auto* gm = rt.CreateObject("GameManager")->AddComponent<GameManager>();
      start = &gm->OnStartGameEvent, sender = gm;
    } else {
      auto* fm = rt.CreateObject("FreeModeManager")->AddComponent<FreeModeManager>();
      start = &fm->OnStartGameEvent, sender = fm;
    }
    GameObject* beacon = MakeInactive(rt, "Beacon");
    MoveFriendlyPlayer* unit = AddUnit(rt, 20.0f, false, beacon);
    unit->speed = 5.0f;
    // A full second without a start event shows that the unit waits, although its controller
    // already exists.
    RunFor(rt, 1.0);
    EXPECT_FALSE(unit->isTriggered) << c.controller;
    EXPECT_NEAR(unit->transform().position().z, 0.0f, 1e-4);
    start->Raise(sender);
    RunFor(rt, 0.02);
    EXPECT_TRUE(unit->IsMoveOnSpline);
    EXPECT_TRUE(beacon->activeSelf()) << "the end actions run on the first frame of movement";
    // Switched off by hand, so a second run of the end actions would light it again and be caught
    // at the end.
    beacon->SetActive(false);
    RunFor(rt, 2.0);
    // The drive has lasted 0.02 + 2.0 = 2.02 s at 5 m/s, which gives 10.1 m.
    EXPECT_NEAR(unit->transform().position().z, 10.1f, 0.05f) << c.controller;
    start->Raise(sender);  // a second start does not restart it
    // The 20 m take 4 s, and 5.02 s have now passed. Had the second start sent the unit back to
    // the beginning, it would be only 15 m along and still moving.
    RunFor(rt, 3.0);
    EXPECT_FALSE(unit->IsMoveOnSpline);
    EXPECT_FLOAT_EQ(unit->t, 1.0f);
    EXPECT_NEAR(unit->transform().position().z, 20.0f, 1e-3);
    EXPECT_NEAR(unit->transform().forward().z, 1.0f, 1e-3);
    EXPECT_FALSE(beacon->activeSelf()) << "they ran only once";
  }
}

TEST(MoveFriendlyPlayer, WithoutAControllerOnlyIsMoveOnStartMovesIt) {
  Runtime rt(GameRuntimeDef());
  GameObject* beacon = MakeInactive(rt, "Beacon");
  MoveFriendlyPlayer* waiting = AddUnit(rt, 20.0f, false, beacon);
  // Both units share one runtime without a controller and differ only in the start flag, so the
  // flag alone explains why one moves.
  MoveFriendlyPlayer* atOnce = AddUnit(rt, 20.0f, true, beacon);
  RunFor(rt, 1.0);
  EXPECT_FALSE(waiting->isTriggered);
  EXPECT_NEAR(waiting->transform().position().z, 0.0f, 1e-4);
  EXPECT_TRUE(atOnce->IsMoveOnSpline);
  EXPECT_GT(atOnce->transform().position().z, 4.0f);
}

TEST(MoveFriendlyPlayer, APathShorterThanOneFrameParksTheUnitWithoutItsEndActions) {
  Runtime rt(GameRuntimeDef());
  GameObject* beacon = MakeInactive(rt, "Beacon");
  // The test above shows a unit at this speed covering more than 4 m in a second, so it passes
  // 0.05 m in under 0.0125 s. It arrives within its first frame of movement, and the end actions
  // are skipped.
  MoveFriendlyPlayer* unit = AddUnit(rt, 0.05f, true, beacon);
  RunFor(rt, 0.1);
  EXPECT_FALSE(unit->IsMoveOnSpline);
  EXPECT_FLOAT_EQ(unit->t, 1.0f);
  EXPECT_FALSE(beacon->activeSelf());
}

// A route object named "Waypoints" with markers along +x.
GameObject* AddRoute(Runtime& rt, const std::vector<Vec3>& points) {
  // The name matters: the rider is given no route by its tests and looks for an object called
  // Waypoints.
  GameObject* route = rt.CreateObject("Waypoints");
  for (size_t i = 0; i < points.size(); ++i) {
    // The markers are created as children in the order of the points, and that child order is the
    // order in which the rider visits them.
    GameObject* p = rt.CreateObject("Point" + std::to_string(i + 1), &route->transform());
    p->transform().SetLocalPosition(points[i]);
    p->AddComponent<MeshRenderer>();
    p->AddComponent<Waypoint>();
  }
  return route;
}

// At 2 m/s the three legs of 2 m take one second each. After 0.5 s the walker is 1 m along the
// first leg, after 1.5 s it is on the second with index 1, and by 4.5 s the 6 m are done and it is
// gone.
TEST(WaypointRider, WalksTheChildrenOfWaypointsInOrderAndIsRemovedAtTheLast) {
  Runtime rt(GameRuntimeDef());
  AddRoute(rt, {Vec3(2, 0, 0), Vec3(2, 0, 2), Vec3(0, 0, 2)});
  GameObject* walker = rt.CreateObject("Walker");
  auto* rider = walker->AddComponent<WaypointRider>();
  rider->movementSpeed = 2.0f;
  Ref<GameObject> alive(walker);
  RunFor(rt, 0.5);
  EXPECT_EQ(rider->_targetWaypoint, 0);
  EXPECT_NEAR(walker->transform().position().x, 1.0f, 0.05f);
  EXPECT_GT(walker->transform().forward().x, 0.7f) << "turning toward its way";
  RunFor(rt, 1.0);
  EXPECT_EQ(rider->_targetWaypoint, 1);
  RunFor(rt, 3.0);
  EXPECT_FALSE(alive) << "removed at the end of its route";
}

TEST(WaypointRider, ALastWaypointCloserThanATenthIsReachedOnTheNextPhysicsStep) {
  Runtime rt(GameRuntimeDef());
  // The marker lies 0.05 m from the walker's start, inside the reach distance of a tenth, so no
  // walking is needed before it counts as reached.
  AddRoute(rt, {Vec3(0.05f, 0, 0)});
  GameObject* walker = rt.CreateObject("Walker");
  walker->AddComponent<WaypointRider>();
  Ref<GameObject> alive(walker);
  rt.Frame(0.02);  // start
  rt.Frame(0.02);  // one physics step
  EXPECT_FALSE(alive);
}

TEST(WaypointRider, WithoutAWaypointsObjectItStays) {
  Runtime rt(GameRuntimeDef());
  GameObject* walker = rt.CreateObject("Walker");
  walker->AddComponent<WaypointRider>();
  RunFor(rt, 1.0);
  EXPECT_NEAR(glm::length(walker->transform().position()), 0.0f, 1e-5);
}

TEST(Waypoint, MarkersHideTheirRendererAndTheCollectorFindsEveryOne) {
  Runtime rt(GameRuntimeDef());
  GameObject* route = AddRoute(rt, {Vec3(1, 0, 0), Vec3(2, 0, 0)});
  // The collector sits on the route object itself and gathers the markers below it, one entry for
  // each of the two points.
  auto* collector = route->AddComponent<WaypointManager>();
  RunFor(rt, 0.04);
  EXPECT_EQ(collector->Waypoints.size(), 2u);
  EXPECT_FALSE(route->transform().GetChild(0)->gameObject().GetComponent<MeshRenderer>()->enabled());
}

TEST(AutoDestroy, RemovesItsObjectTwoAndAHalfSecondsAfterItStarts) {
  Runtime rt(GameRuntimeDef());
  GameObject* flare = rt.CreateObject("Flare");
  flare->AddComponent<AutoDestroy>();
  Ref<GameObject> alive(flare);
  // The checks at 2.4 s and 2.6 s enclose the expected removal at 2.5 s.
  RunFor(rt, 2.4);
  EXPECT_TRUE(alive);
  RunFor(rt, 0.2);
  EXPECT_FALSE(alive);
}

}  // namespace
}  // namespace dovra
