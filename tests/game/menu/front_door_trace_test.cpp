// The front door as dovra-sim plays it from the splash: its trace carries the scene loads, the
// analytics names and the stored keys of the path splash -> menu -> garage -> level -> menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "engine/reflect/type_info.h"
#include "sim/scenario_runner.h"

namespace dovra {
namespace {

// The records of one run, in the order they were written.
struct Trace {
  std::vector<Json> records;
  // Keeps the order of the trace, which InOrder relies on. A record of the right type without the
  // field is skipped; a field that is not a string makes get throw.
  std::vector<std::string> Of(const std::string& type, const char* field) const {
    std::vector<std::string> out;
    for (const Json& r : records)
      if (r.value("type", "") == type && r.contains(field)) out.push_back(r[field].get<std::string>());
    return out;
  }
};

// Runs the scenario in this process with its output going to a string, then reads that back line
// by line. Each line has to be one complete JSON value, or parse throws. A non-zero exit code
// fails the test with the runner's message, but whatever was written is still parsed and returned.
Trace Play(const Json& scenario) {
  std::ostringstream out;
  const ScenarioOutcome o = RunScenario(scenario, ".", out);
  EXPECT_EQ(o.exitCode, 0) << o.message;
  Trace t;
  std::istringstream in(out.str());
  for (std::string line; std::getline(in, line);) t.records.push_back(Json::parse(line));
  return t;
}

// True when `want` appears in `got` in this order (other entries may lie between).
bool InOrder(const std::vector<std::string>& got, const std::vector<std::string>& want) {
  // Index of the next wanted entry, moved on only by a match. {A, B} is found in {A, X, B} but not
  // in {B, A}, and a name wanted twice has to occur twice.
  size_t i = 0;
  for (const std::string& g : got)
    if (i < want.size() && g == want[i]) ++i;
  return i == want.size();
}

TEST(FrontDoor, TheSplashToALevelAndBackLeavesTheGamesNamesAndKeysInTheTrace) {
  // The steps build on one another: 5.6 seconds and a frame outlast the splash, and the clicks
  // rely on the scene and panels reached before them, so a step cannot be moved on its own.
  const Json scenario = Json::parse(R"({
    "prefs": {"IsFirstTime": 1, "CompletedTutorial": 1, "DroneShow": 1},
    "steps": [
      {"run": 5.6}, {"frames": 1},
      {"click": "Canvas/MainPanel/DailyReward/ClaimButton"},
      {"click": "Canvas/MainPanel/PlayButton"},
      {"click": "Canvas/ModePanel/Mode/Mode0"}, {"frames": 1},
      {"click": "Canvas/GaragePanel/BattleButton"},
      {"click": "Canvas/LevelPanel/Grid/Level1"},
      {"run": 5.2},
      {"call": "GameManager.Button", "arg": "Home"},
      {"frames": 3}
    ]})");
  const Trace t = Play(scenario);

  // The loads are compared as a complete list, unlike the names below, so an extra or repeated
  // load fails.
  std::vector<std::string> loads;
  for (const Json& r : t.records)
    if (r.value("type", "") == "scene" && r.value("event", "") == "loaded") loads.push_back(r["name"]);
  EXPECT_EQ(loads, (std::vector<std::string>{"Splash", "A_DovraMainMenu", "GamePlayScene", "A_DovraMainMenu"}));

  // Reported numbers count from 1: the button Mode0 gives Select_Mode_NO_1. MainMenu_Scene is
  // wanted at both ends, for the visit after the splash and the one after Home.
  EXPECT_TRUE(InOrder(t.Of("analytics", "name"),
                      {"MainMenu_Scene", "Claim_Reward_Day1", "Select_Mode_NO_1", "Garage_Drone_No_Select_1",
                       "Garage_Battle_Btn", "Select_Mode_1Level_NO_1", "GamePlay_Mode_1", "Home_Button_Mode_1Level_No_1",
                       "MainMenu_Scene"}));
  EXPECT_TRUE(InOrder(t.Of("conversion", "name"), {"app_open", "game_shop_enter", "level_start"}));
  // ModeLocked0 closes the list again because the second visit to the menu writes it once more.
  EXPECT_TRUE(InOrder(t.Of("prefs", "key"), {"ModeLocked0", "CoinSave", "DR_LastClaimUtc",
                                              "DR_CurrentDayIndex", "LockedDrone0", "DroneIndex", "ModeLocked0"}));
  // The last record carries the final preferences and static values. The run starts without coins,
  // so 100 is the day-one reward alone and the level left through Home paid nothing.
  const Json& end = t.records.back();
  EXPECT_EQ(end["prefs"]["CoinSave"], 100);
  EXPECT_EQ(end["statics"]["MainMenuHandler.SelectMode"], 0);
  EXPECT_EQ(end["statics"]["MainMenuHandler.SelectLevel"], 0);
}

TEST(FrontDoor, TheSplashAsksForTheAppOpenAdvertisementOnALaterLaunchOnly) {
  // The loop value is both the stored flag and the expected count: the first text is absent for 0
  // and logged once for 1. The second text comes once on either launch, and both runs end with the
  // flag at 1.
  for (int firstTime : {0, 1}) {
    const Json scenario = {{"prefs", {{"IsFirstTime", firstTime}}}, {"steps", Json::array({Json{{"run", 6.0}}})}};
    const Trace t = Play(scenario);
    const auto logs = t.Of("log", "text");
    EXPECT_EQ(std::count(logs.begin(), logs.end(), "Dovra : SHOW AD IF READY APP OPEN"), firstTime) << firstTime;
    EXPECT_EQ(std::count(logs.begin(), logs.end(), "Show App Open Call"), 1) << firstTime;
    EXPECT_EQ(t.records.back()["prefs"]["IsFirstTime"], 1);
  }
}

}  // namespace
}  // namespace dovra
