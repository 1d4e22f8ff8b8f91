/*
 * Lets simulated time pass around small scene helpers: one that hides its object, a trigger zone
 * that runs actions or ends a level, and a timed spawner. Results are read from active flags and
 * root objects. The last test uses a free mode scene, where the trigger's calls must reach the
 * wave controller.
 */
#include "game/device/scene_utilities.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/runtime/runtime.h"
#include "game/game_types.h"
#include "game/level/game_manager.h"
#include "../freemode/wave_test_scene.h"

namespace dovra {
namespace {

RuntimeDef Def() {
  RuntimeDef def;
  def.registerTypes = RegisterGameTypes;
  return def;
}

// Rounds to the nearest whole frame, since a quotient such as 1.98 / 0.02 may land just below 99
// and plain truncation would lose a frame.
void RunFor(Runtime& rt, double seconds) {
  for (int i = 0; i < static_cast<int>(std::lround(seconds / 0.02)); ++i) rt.Frame(0.02);
}

TEST(AutoOffSceneObject, HidesItsObjectTimeToOffAfterEachEnable) {
  Runtime rt(Def());
  GameObject* g = rt.CreateObject("Flash");
  g->SetActive(false);
  g->AddComponent<AutoOffSceneObject>();
  // Time spent inactive must not count toward the hiding delay.
  RunFor(rt, 1.0);
  g->SetActive(true);
  // 99 frames keep it visible, and two more carry it past 2 s.
  RunFor(rt, 1.98);
  EXPECT_TRUE(g->activeSelf());
  RunFor(rt, 0.04);
  EXPECT_FALSE(g->activeSelf()) << "hidden 2 s after it was enabled";
  g->SetActive(true);
  RunFor(rt, 1.0);
  EXPECT_TRUE(g->activeSelf());
  RunFor(rt, 1.02);
  EXPECT_FALSE(g->activeSelf()) << "each enabling schedules another hiding";
}

TEST(AutoTrigger, RunsItsActionsOnlyForPlayerAndEnemyVehicleContacts) {
  for (const std::string tag : {"Untagged", "Enemy", "Player", "EnemyVehicle"}) {
    Runtime rt(Def());
    GameObject* zone = rt.CreateObject("Zone");
    zone->SetActive(false);
    auto* box = zone->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = Vec3(4.0f);
    auto* trigger = zone->AddComponent<AutoTrigger>();
    GameObject* lamp = rt.CreateObject("Lamp");
    lamp->SetActive(false);
    // The action switches the lamp on, so the lamp's state tells whether the trigger ran its list.
    Action a;
    a.target = lamp;
    a.call = "GameObject.SetActive";
    a.arg = true;
    trigger->PlayAnything.actions.push_back(a);
    zone->SetActive(true);
    GameObject* visitor = rt.CreateObject("Visitor");
    visitor->tag = tag;
    // The visitor starts above the zone and has to fall into it, so the contact comes from physics
    // and not from a direct call.
    visitor->transform().SetLocalPosition(Vec3(0, 10, 0));
    visitor->AddComponent<Rigidbody>();
    visitor->AddComponent<BoxCollider>();
    RunFor(rt, 2.0);
    const bool expected = tag == "Player" || tag == "EnemyVehicle";
    EXPECT_EQ(lamp->activeSelf(), expected) << tag;
  }
}

TEST(SceneObjectSpawner, FirstCopyAfterTwoSecondsThenEveryDelayTime) {
  struct Case {
    float delay;
    // Expected numbers of copies at 1.9, 2.1, 4.1 and 6.1 s.
    std::vector<int> countsAt1_9_2_1_4_1_6_1;
  };
  const auto tmpl = TemplateRef{"test/crate.json", std::make_shared<const nlohmann::json>(nlohmann::json{{"name", "Crate"}})};
  // With a delay of 2 the copies come at 2, 4 and 6 s. A zero or negative delay still gives the
  // first copy but no repeats.
  for (const Case& k : {Case{2.0f, {0, 1, 2, 3}}, Case{0.0f, {0, 1, 1, 1}}, Case{-1.0f, {0, 1, 1, 1}}}) {
    Runtime rt(Def());
    GameObject* at = rt.CreateObject("SpawnHere");
    at->transform().SetLocalPosition(Vec3(5, 1, 2));
    at->transform().SetLocalEulerAngles(Vec3(0, 45, 0));
    GameObject* g = rt.CreateObject("Spawner");
    g->SetActive(false);
    auto* sp = g->AddComponent<SceneObjectSpawner>();
    sp->Template = tmpl;
    sp->SpwnPosition = at;
    sp->DelayTime = k.delay;
    g->SetActive(true);
    auto count = [&] {
      int n = 0;
      for (GameObject* r : rt.Roots()) n += r->name == "Crate" ? 1 : 0;
      return n;
    };
    std::vector<int> counts;
    // These are steps, not times: they add up to 1.9, 2.1, 4.1 and 6.1 s.
    for (double t : {1.9, 0.2, 2.0, 2.0}) {
      RunFor(rt, t);
      counts.push_back(count());
    }
    EXPECT_EQ(counts, k.countsAt1_9_2_1_4_1_6_1) << "DelayTime " << k.delay;
    for (GameObject* r : rt.Roots())
      if (r->name == "Crate") {
        EXPECT_EQ(r->transform().position(), Vec3(5, 1, 2));
        // The spawn point is turned by 45 degrees, yet the copy has no rotation: only the position
        // is taken over.
        EXPECT_EQ(r->transform().rotation(), Quat(1, 0, 0, 0));
        EXPECT_EQ(r->transform().parent(), nullptr);
      }
  }
}

// This scene holds no level or wave controller, so the test passes if both calls and the following
// frames simply return.
TEST(AutoTrigger, LevelEndsWithoutAControllerDoNothing) {
  Runtime rt(Def());
  auto* trigger = rt.CreateObject("Zone")->AddComponent<AutoTrigger>();
  trigger->LevelCompleted();
  trigger->LevelFail();
  RunFor(rt, 0.1);
  SUCCEED();
}

TEST(AutoTrigger, LevelFailInAFreeModeSceneFailsTheWave) {
  for (bool win : {false, true}) {
    testing::WaveTestScene s;
    s.AddController(1);
    auto* trigger = s.rt.CreateObject("Zone")->AddComponent<AutoTrigger>();
    RunFor(s.rt, 0.1);
    if (win)
      trigger->LevelCompleted();
    else
      trigger->LevelFail();
    // The end of a level takes time to play out, so the panels are checked after 10 s. By then the
    // end event must have been raised exactly once.
    RunFor(s.rt, 10.0);
    EXPECT_EQ(s.fm->IsLevelFailed, !win) << win;
    EXPECT_EQ(s.failed->activeSelf(), !win) << win;
    EXPECT_EQ(s.completed->activeSelf(), win) << win;
    EXPECT_EQ(s.endEvents, 1) << win;
  }
}

}  // namespace
}  // namespace dovra
