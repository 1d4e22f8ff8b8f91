// The first waves of both free-mode maps played as a player plays them: the objective's
// tap-to-continue before every wave, a finger turning the aim camera onto the enemies and a
// finger on the fire button until the wave is won, then the next wave.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../battle/auto_aim_player.h"
#include "../battle/battle_session.h"
#include "engine/ui/text.h"
#include "game/freemode/free_mode_enemy_manager.h"
#include "game/freemode/free_mode_manager.h"

namespace dovra::battle {
namespace {

constexpr int kWavesToWin = 3;

// Up to the objective's tap-to-continue button and a press on it.
bool StartWave(BattleSession& s) {
  GameObject* tap = s.rt().Find("Canvas/ObjectivePanel/TopToContinue");
  for (int i = 0; i < 60 * 30 && !(tap && tap->activeInHierarchy()); ++i) s.Frame();
  if (!tap || !tap->activeInHierarchy()) return false;
  s.Step({{"click", "Canvas/ObjectivePanel/TopToContinue"}});
  return true;
}

long Fired(const BattleSession& s, const std::string& name) {
  const auto names = s.Analytics();
  return std::count(names.begin(), names.end(), name);
}

// The level conversions ("level_start", "level_complete"); the forced ads' "ad_view" is left out.
std::vector<std::string> Conversions(const BattleSession& s) {
  std::vector<std::string> out;
  for (const Json& r : s.Trace())
    if (r.value("type", "") == "conversion" && r.value("name", "").starts_with("level_"))
      out.push_back(r.value("name", "") + " " + r.value("params", Json::object()).value("value", ""));
  return out;
}

class PlayWaves : public ::testing::TestWithParam<int> {};

TEST_P(PlayWaves, AimingAndHoldingTheFireButtonWinsTheFirstThreeWavesOfTheMap) {
  const int map = GetParam();
  const std::string M = std::to_string(map + 1);
  const int first = map == 0 ? 46 : 49;
  BattleSession s(BattleSession::FreeMap{map}, 11);
  ASSERT_TRUE(s.loaded());
  FreeModeEnemyManager* wm = FreeModeEnemyManager::Intance(s.rt());
  FreeModeManager* fm = FreeModeManager::Instance(s.rt());
  ASSERT_NE(wm, nullptr);
  ASSERT_NE(fm, nullptr);
  AutoAimPlayer player(s);
  std::vector<std::string> conversions;
  for (int w = 0; w < kWavesToWin; ++w) {
    const std::string W = std::to_string(w + 1);
    ASSERT_TRUE(StartWave(s)) << "map " << M << " wave " << W << ": no objective";
    ASSERT_EQ(wm->CurLevel, w);
    const int needed = wm->enemyWaves[size_t(w)].EnemyCount;
    double played = 0.0;
    for (; played < 150.0 && !wm->IsCompleted; played += BattleSession::kFrame) {
      player.Act();
      s.Frame();
    }
    player.Release();
    ASSERT_TRUE(wm->IsCompleted) << "map " << M << " wave " << W << ": " << wm->EnemyCount << " of " << needed;
    EXPECT_FALSE(fm->IsLevelFailed) << "map " << M << " wave " << W;
    EXPECT_EQ(wm->EnemyCount, needed) << "map " << M << " wave " << W;
    EXPECT_EQ(s.rt().Find("Canvas/HUD/KilledEnemyText")->GetComponent<Text>()->text,
              std::to_string(needed) + "/" + std::to_string(needed));
    s.Run(5.2);  // the wave-complete panel, the fade, the next wave
    EXPECT_EQ(Fired(s, "Wave_Complete_Free_Mode_" + M + "_Wave_" + W), 1);
    EXPECT_EQ(Fired(s, "Wave_Failed_Free_Mode_" + M + "_Wave_" + W), 0);
    EXPECT_EQ(FreeModeManager::statics(s.rt()).CurWave, w + 1);
    EXPECT_EQ(Fired(s, "Start_Free_Mode_" + M + "_Wave_" + std::to_string(w + 2)), 1);
    conversions.push_back("level_start " + std::to_string(first + w));
    conversions.push_back("level_complete " + std::to_string(first + w));
  }
  conversions.push_back("level_start " + std::to_string(first + kWavesToWin));
  EXPECT_EQ(Fired(s, "start_Free_Mode_" + M + "_Wave_1"), 1);
  EXPECT_EQ(Conversions(s), conversions);
  PlayerHealth* health = wm->DronePlayer ? wm->DronePlayer->GetComponent<PlayerHealth>() : nullptr;
  ASSERT_NE(health, nullptr);
  EXPECT_GT(health->health, 0);
  EXPECT_EQ(player.KilledByDrone(), player.Dead());
  EXPECT_EQ(s.Complaints(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(FreeMode, PlayWaves, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& i) { return "Map" + std::to_string(i.param + 1); });

}  // namespace
}  // namespace dovra::battle
