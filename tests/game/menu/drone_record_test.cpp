/*
 * Checks how two tables, one record per drone and one per upgrade level, are merged into the
 * values a drone fights with. The preferences name the drone and hold a level for each drone. They
 * are filled before the component is created, because it computes its values at that moment: the
 * tests read them without running a frame.
 */
#include <gtest/gtest.h>

#include "engine/runtime/runtime.h"
#include "game/game_types.h"
#include "game/menu/drone_record_upgrade.h"

namespace dovra {
namespace {

// Two drones and three upgrade levels; the level records are absolute for their level.
const Json kUpgradeFields = {
    {"DronesPower",
     {{{"MiniGunFireRate", 0.1}, {"BombFireRate", 1.0}, {"RocketFireRate", 0.8}, {"MiniGunDamage", 10},
       {"BombGunDamage", 50}, {"RocketGunDamage", 40}, {"Rocketspeed", 3}},
      {{"MiniGunFireRate", 0.08}, {"BombFireRate", 0.9}, {"RocketFireRate", 0.7}, {"MiniGunDamage", 14},
       {"BombGunDamage", 60}, {"RocketGunDamage", 45}, {"Rocketspeed", 4}}}},
    {"DronesUpgration",
     {Json::object(),
      {{"MiniGunFireRateUpGrade", 0.01}, {"BombFireRateUpGrade", 0.1}, {"RocketFireRateUpGrade", 0.05},
       {"MiniGunDamageUpGrade", 2}, {"BombGunDamageUpGrade", 5}, {"RocketGunDamageUpGrade", 4}, {"RocketspeedUpGrade", 1}},
      {{"MiniGunFireRateUpGrade", 0.03}, {"BombFireRateUpGrade", 0.3}, {"RocketFireRateUpGrade", 0.2},
       {"MiniGunDamageUpGrade", 6}, {"BombGunDamageUpGrade", 15}, {"RocketGunDamageUpGrade", 12}, {"RocketspeedUpGrade", 3}}}}};

// The fire rates are compared with a tolerance, the whole-number damages and rocket speed exactly.
struct Expected {
  float gun, bomb, rocket;
  int gunDamage, bombDamage, rocketDamage, rocketSpeed;
};

// Goes through InstantiateDefs instead of AddComponent so that both tables are filled in when the
// component wakes. The pointer is good only as long as the created object lives in rt.
DroneUpgrade* MakeUpgrade(Runtime& rt) {
  auto objs = rt.InstantiateDefs(
      Json::array({{{"name", "Upgrades"}, {"components", {{{"type", "DroneUpgrade"}, {"fields", kUpgradeFields}}}}}}), "fixture");
  return objs.at(0)->GetComponent<DroneUpgrade>();
}

TEST(DroneUpgrade, EffectiveValuesCombineTheSelectedDroneWithItsLevelRecord) {
  struct Case {
    Json prefs;
    Expected e;
  };
  // A level record is subtracted from the fire rates and added to the damages and the speed. Row
  // two: 0.1 - 0.03 = 0.07 and 10 + 6 = 16; level 1's 0.01 is not taken off as well. Row three:
  // 0.08 - 0.01 = 0.07 and 14 + 2 = 16. In the last row the level belongs to drone 0 while drone 1
  // is selected, so drone 1's plain values remain.
  const std::vector<Case> cases = {
      {Json::object(), {0.1f, 1.0f, 0.8f, 10, 50, 40, 3}},                                   // fresh install
      {{{"DroneIndex", 0}, {"UpgrationLevel0", 2}}, {0.07f, 0.7f, 0.6f, 16, 65, 52, 6}},     // level 2 alone
      {{{"DroneIndex", 1}, {"UpgrationLevel1", 1}}, {0.07f, 0.8f, 0.65f, 16, 65, 49, 5}},    // second drone
      {{{"DroneIndex", 1}, {"UpgrationLevel0", 2}}, {0.08f, 0.9f, 0.7f, 14, 60, 45, 4}},     // level of another drone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prefs.dump());
    RuntimeDef d;
    d.registerTypes = RegisterGameTypes;
    Runtime rt(std::move(d));
    for (auto it = c.prefs.begin(); it != c.prefs.end(); ++it) rt.prefs().SetInt(it.key(), it.value().get<int>());
    DroneUpgrade* up = MakeUpgrade(rt);
    EXPECT_EQ(DroneUpgrade::Instance(rt), up);
    EXPECT_NEAR(up->MiniGunFireRate, c.e.gun, 1e-6);
    EXPECT_NEAR(up->BombFireRate, c.e.bomb, 1e-6);
    EXPECT_NEAR(up->RocketFireRate, c.e.rocket, 1e-6);
    EXPECT_EQ(up->MiniGunDamage, c.e.gunDamage);
    EXPECT_EQ(up->BombDamage, c.e.bombDamage);
    EXPECT_EQ(up->RocketDamage, c.e.rocketDamage);
    EXPECT_EQ(up->Rocketspeed, c.e.rocketSpeed);
  }
}

TEST(DroneUpgrade, SelectionOrLevelBeyondTheRecordsLeavesTheValuesAlone) {
  // The fixture has drones 0..1 and levels 0..2, so drone 2 and level 3 are each one past the end.
  // A bad level stops the whole calculation even for a valid drone: the fire rate stays 0 and does
  // not fall back to drone 0's plain 0.1.
  for (Json prefs : {Json{{"DroneIndex", 2}}, Json{{"DroneIndex", 0}, {"UpgrationLevel0", 3}},
                     Json{{"DroneIndex", -1}}}) {
    SCOPED_TRACE(prefs.dump());
    RuntimeDef d;
    d.registerTypes = RegisterGameTypes;
    Runtime rt(std::move(d));
    for (auto it = prefs.begin(); it != prefs.end(); ++it) rt.prefs().SetInt(it.key(), it.value().get<int>());
    DroneUpgrade* up = MakeUpgrade(rt);
    EXPECT_EQ(up->MiniGunFireRate, 0.0f);
    EXPECT_EQ(up->MiniGunDamage, 0);
    EXPECT_EQ(up->Rocketspeed, 0);
  }
}

TEST(DroneUpgrade, ALaterCopyDoesNotReplaceTheRegisteredOne) {
  RuntimeDef d;
  d.registerTypes = RegisterGameTypes;
  Runtime rt(std::move(d));
  DroneUpgrade* first = MakeUpgrade(rt);
  MakeUpgrade(rt);
  EXPECT_EQ(DroneUpgrade::Instance(rt), first);
  rt.Destroy(&first->gameObject());
  // The frame lets the destruction take effect and frees the registration. The middle copy is
  // still alive but does not step in; the next copy to be created takes the place.
  rt.Frame(0.02);
  DroneUpgrade* next = MakeUpgrade(rt);
  EXPECT_EQ(DroneUpgrade::Instance(rt), next);
}

}  // namespace
}  // namespace dovra
