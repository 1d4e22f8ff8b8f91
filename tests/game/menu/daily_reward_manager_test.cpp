/*
 * Runs the reward calendar in a bare runtime and reads the results back from the preferences. The
 * claim tests run one frame after adding the component, then claim and compare coins, day index
 * and cooldown. The stored day index counts from 0 while the reward table counts from 1, so index
 * 6 pays day seven.
 */
#include "game/menu/daily_reward_manager.h"

#include <gtest/gtest.h>

#include "engine/runtime/runtime.h"
#include "engine/scene/game_object.h"
#include "game/game_types.h"
#include "game/level/pref_keys.h"
#include "game/menu/utc_ticks.h"

namespace dovra {
namespace {

TEST(DailyRewardManager, PaysTheSevenDaysOfItsTableAndNothingOutsideThem) {
  // The position is the day number; the zeros at 0 and 8 are the days just outside the table.
  const int32_t coins[] = {0, 100, 500, 1000, 1500, 2000, 2500, 5000, 0};
  for (int day = 0; day <= 8; ++day) EXPECT_EQ(DailyRewardManager::RewardForDay(day), coins[day]) << day;
}

TEST(DailyRewardManager, AfterTheSeventhDayTheCalendarStartsAgainAtDayOne) {
  RuntimeDef def;
  def.registerTypes = RegisterGameTypes;
  Runtime rt(std::move(def));
  // 7 coins plus the 5000 of day seven give 5007, and the index wraps from 6 to 0.
  rt.prefs().SetInt(DailyRewardManager::DayIndexKey, 6);
  rt.prefs().SetInt(prefs::kCoinSave, 7);
  auto* d = rt.CreateObject("Calendar")->AddComponent<DailyRewardManager>();
  rt.Frame(0.02);
  EXPECT_EQ(DailyRewardManager::instance(rt), d);
  ASSERT_FALSE(d->IsCooling());
  d->OnClaimClicked(false);
  EXPECT_EQ(rt.prefs().GetInt(prefs::kCoinSave, 0), 5007);
  EXPECT_EQ(rt.prefs().GetInt(DailyRewardManager::DayIndexKey, -1), 0);
  EXPECT_EQ(utc_ticks::Decode(rt.prefs().GetString(DailyRewardManager::LastClaimKey)),
            utc_ticks::FromUnixMs(rt.UtcNowMs()));
  EXPECT_TRUE(d->IsCooling());
}

TEST(DailyRewardManager, AClaimDuringTheCooldownPaysNothing) {
  RuntimeDef def;
  def.registerTypes = RegisterGameTypes;
  Runtime rt(std::move(def));
  auto* d = rt.CreateObject("Calendar")->AddComponent<DailyRewardManager>();
  rt.Frame(0.02);
  d->OnClaimClicked(false);
  d->OnClaimClicked(false);
  // Only the first claim counts: had the second one paid day two as well, this would be 100 + 500
  // = 600, the sum that is reached only after NextDayReward below.
  EXPECT_EQ(rt.prefs().GetInt(prefs::kCoinSave, 0), 100);
  EXPECT_EQ(rt.prefs().GetInt(DailyRewardManager::DayIndexKey, -1), 1);
  // The advertisement's reward claims the next day at once.
  d->NextDayReward();
  EXPECT_EQ(rt.prefs().GetInt(prefs::kCoinSave, 0), 600);
  EXPECT_EQ(rt.prefs().GetInt(DailyRewardManager::DayIndexKey, -1), 2);
}

}  // namespace
}  // namespace dovra
