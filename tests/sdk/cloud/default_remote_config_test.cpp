// The embedded default server values (content/remote_config.json) against the keys the game
// reads.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>

#include "sdk/cloud/local_cloud_config.h"
#include "sdk/cloud/local_cloud_services.h"

namespace dovra::cloud {
namespace {

using nlohmann::json;

// The environment variable wins over the directory compiled in, even when it is set but empty,
// since only null counts as unset.
std::filesystem::path ContentDir() {
  if (const char* env = std::getenv("DOVRA_CONTENT")) return env;
  return DOVRA_CONTENT_DIR;
}

// Whole takes only JSON integers, so 3 passes and 3.0 does not, while Number takes both.
enum class Kind { Bool, Whole, Number, Text };

struct Key {
  const char* name;
  Kind kind;
  // Left empty when there is no fallback to compare; booleans are written as 0 or 1.
  std::optional<double> fallback;  // the game's own fallback, which the server default matches
};

// Every remote key the game reads: the services initializer's copied values, the keys read at
// the moment of use, and the ad manager's own keys.
const Key kGameKeys[] = {
    {"Level_Jump_IS_Ad", Kind::Whole, 3},
    {"Is_Show_Direct_First", Kind::Bool, 0},
    {"interstitial_cooldown_timer", Kind::Whole, 60},
    {"Rate_Us_Show", Kind::Whole, 5},
    {"drone_int_ad_gap", Kind::Number, 2.0},
    {"is_show_garage_panel", Kind::Bool, 1},
    {"Show_New_Drone_Unlock_Panel", Kind::Whole, 3},
    {"Player_Health_Value", Kind::Whole, 250},
    {"show_banner_ad", Kind::Bool, 1},
    {"Show_App_Open", Kind::Whole, 1},
    {"Mode_Panel_Second_Free_Mode", Kind::Bool, {}},
    {"Play_Button_IS_AD", Kind::Bool, {}},
    {"Mode_Button_IS_AD", Kind::Bool, {}},
    {"Level_Button_IS_AD", Kind::Bool, {}},
    {"Save_Setting_IS_AD", Kind::Bool, {}},
    {"Exit_Button_IS_AD", Kind::Bool, {}},
    {"Daily_Reward_Rewarded_AD", Kind::Bool, {}},
    {"Is_Show_Video_CutScene", Kind::Bool, {}},
    {"Retry_Button_IS_AD", Kind::Bool, {}},
    {"Home_Button_IS_AD", Kind::Bool, {}},
    {"Paused_Button_IS_AD", Kind::Bool, {}},
    {"Level_Fail_IS_AD", Kind::Bool, {}},
    {"Double_Reward_AD", Kind::Bool, {}},
    {"Health_Refill_Reward_AD", Kind::Bool, {}},
    {"Ammo_Refill_Rewarded_AD", Kind::Bool, {}},
    {"Free_Mode_Objective_Panel", Kind::Bool, {}},
    {"Free_Mode_Fail_Mission_IS_AD", Kind::Bool, {}},
    {"Carrier_Modes_Ammo_Control", Kind::Text, {}},
    {"Free_Modes_Ammo_Control", Kind::Text, {}},
    {"limited_time_panel_level", Kind::Whole, {}},
    {"limited_time_panel_delay", Kind::Whole, {}},
    {"show_remove_ads", Kind::Whole, {}},
    {"mid_level_inter_network", Kind::Whole, {}},
    {"revive_time", Kind::Whole, {}},
    {"show_timeup_panel", Kind::Bool, {}},
    {"firstopen_direct_gameply", Kind::Bool, {}},
    {"pause_ad", Kind::Bool, {}},
    {"no_mid_ad_on_first_level", Kind::Bool, {}},
    {"new_fail_panel", Kind::Bool, {}},
    {"mid_level_ad", Kind::Bool, {}},
    {"activate_level_timer", Kind::Bool, {}},
};

class DefaultRemoteConfig : public ::testing::Test {
 protected:
  // Loads the file afresh for each test, so one test's lookups can't alter what the next one sees.
  void SetUp() override { values = LoadDefaultServerValues(ContentDir() / kRemoteConfigFile); }
  json values;
};

// Checks both ways: every listed key must be in the file with its kind, and the file may hold no
// key that is not listed. Adding or removing a remote key therefore means changing the file and
// the list together.
TEST_F(DefaultRemoteConfig, HoldsEveryKeyTheGameReadsWithItsKindAndFallback) {
  // Read the way the game reads: through the service after fetch and activation.
  ManualDispatcher dispatcher;
  LocalCloudServices cloud(dispatcher, {.values = values});
  // Fetching comes first and activation second, each followed by an advance so that its queued
  // work is done before the values are read.
  cloud.FetchAsync(0.0, [](const FetchTask&) {});
  dispatcher.Advance(1.0);
  cloud.ActivateAsync([](bool) {});
  dispatcher.Advance(0.0);

  std::set<std::string> known;
  for (const Key& key : kGameKeys) {
    SCOPED_TRACE(key.name);
    known.insert(key.name);
    // Ends the whole test at the first missing key, before the lookup below needs it.
    ASSERT_TRUE(values.contains(key.name));
    const json& v = values[key.name];
    switch (key.kind) {
      case Kind::Bool: EXPECT_TRUE(v.is_boolean()); break;
      case Kind::Whole: EXPECT_TRUE(v.is_number_integer()); break;
      case Kind::Number: EXPECT_TRUE(v.is_number()); break;
      case Kind::Text: EXPECT_TRUE(v.is_string() && !v.get<std::string>().empty()); break;
    }
    if (key.fallback) {
      // Booleans are mapped to 1.0 or 0.0 so that one comparison serves every kind: show_banner_ad
      // has to read as 1, drone_int_ad_gap as 2.0.
      const double read =
          key.kind == Kind::Bool ? (cloud.GetBool(key.name) ? 1.0 : 0.0) : cloud.GetDouble(key.name);
      EXPECT_EQ(read, *key.fallback);
    }
  }
  for (const auto& [name, v] : values.items()) {
    EXPECT_TRUE(known.contains(name)) << "a key no game reader uses: " << name;
  }
}

// The records of one ammunition text entry: {"modeId", "levels": [{bullets, bombs, rockets}]}.
void ExpectMode(const json& mode, size_t levels) {
  // A failed ASSERT leaves only this function, and the caller carries on; a missing key makes at()
  // throw instead.
  ASSERT_TRUE(mode.at("modeId").is_number_integer());
  const json& list = mode.at("levels");
  ASSERT_EQ(list.size(), levels);
  for (const json& level : list) {
    for (const char* field : {"bullets", "bombs", "rockets"}) {
      ASSERT_TRUE(level.at(field).is_number_integer()) << field;
      // Zero is refused, so every level grants some of each kind of ammunition.
      EXPECT_GT(level.at(field).get<int>(), 0) << field;
    }
  }
}

TEST_F(DefaultRemoteConfig, AmmoTextsHoldThreeModesOfFifteenRisingLevelsAndTwoFreeMaps) {
  // The setting is a string that itself holds JSON, so it has to be parsed a second time.
  const json carrier = json::parse(values["Carrier_Modes_Ammo_Control"].get<std::string>());
  const json& modes = carrier.at("modes");
  ASSERT_EQ(modes.size(), 3u);
  // Kept outside the mode loop so that the first level of a mode is compared with the last level
  // of the mode before it. Over 3 x 15 = 45 levels that makes 44 comparisons; the very first level
  // has nothing before it and is skipped as null.
  json previous;
  for (int m = 0; m < 3; ++m) {
    SCOPED_TRACE(m);
    // The id must equal the mode's position in the list.
    EXPECT_EQ(modes[m].at("modeId"), m);
    ExpectMode(modes[m], 15);
    // Difficulty rises across the whole cycle of modes: never fewer shots later on.
    for (const json& level : modes[m]["levels"]) {
      if (!previous.is_null()) {
        for (const char* field : {"bullets", "bombs", "rockets"})
          EXPECT_GE(level[field].get<int>(), previous[field].get<int>()) << field;
      }
      previous = level;
    }
  }

  // Shaped differently from the carrier text: a bare array of maps, with no "modes" object around
  // it.
  const json free = json::parse(values["Free_Modes_Ammo_Control"].get<std::string>());
  ASSERT_TRUE(free.is_array());
  ASSERT_EQ(free.size(), 2u);
  // Each free map has a single level, so there is no rise to check here.
  for (const json& map : free) ExpectMode(map, 1);
}

}  // namespace
}  // namespace dovra::cloud
