// Levels of the three level modes played as a player plays them: the objective's
// tap-to-continue, a finger turning the aim camera onto the enemies and a finger on the fire
// button until the level is won, or no shooting at all until enemy fire brings the drone down.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "auto_aim_player.h"
#include "battle_session.h"
#include "engine/ui/text.h"
#include "game/level/game_manager.h"

namespace dovra::battle {
namespace {

struct LevelCase {
  int mode;
  int level;
};

std::string Name(const LevelCase& c) { return "mode " + std::to_string(c.mode) + " level " + std::to_string(c.level); }

// Up to the objective's tap-to-continue button and a press on it, as the player does.
void StartPlay(BattleSession& s) {
  for (int i = 0; i < 60 * 20 && !s.rt().Find("Canvas/ObjectivePanel/TopToContinue")->activeInHierarchy(); ++i)
    s.Frame();
  ASSERT_TRUE(s.rt().Find("Canvas/ObjectivePanel/TopToContinue")->activeInHierarchy());
  s.Step({{"click", "Canvas/ObjectivePanel/TopToContinue"}});
}

std::string Suffix(const LevelCase& c) {
  return std::to_string(c.mode + 1) + "Level_No_" + std::to_string(c.level + 1);
}

// How many times the analytics event reached the service.
long Fired(const BattleSession& s, const std::string& name) {
  const auto names = s.Analytics();
  return std::count(names.begin(), names.end(), name);
}

std::string CaseName(const ::testing::TestParamInfo<LevelCase>& i) {
  return "Mode" + std::to_string(i.param.mode) + "Level" + std::to_string(i.param.level);
}

class WinLevel : public ::testing::TestWithParam<LevelCase> {};
class LoseLevel : public ::testing::TestWithParam<LevelCase> {};

TEST_P(WinLevel, AimingAndHoldingTheFireButtonWinsWithEveryKillCountedOnce) {
  const LevelCase c = GetParam();
  BattleSession s(c.mode, c.level, 7);
  ASSERT_TRUE(s.loaded());
  StartPlay(s);
  AutoAimPlayer player(s);
  Levels_Manager* lm = Levels_Manager::Instance(s.rt());
  ASSERT_NE(lm, nullptr);
  const int needed = lm->levelObject[size_t(c.level)].EnemyCounter;
  double played = 0.0;
  for (; played < 150.0 && !lm->IsCompleted; played += BattleSession::kFrame) {
    player.Act();
    s.Frame();
  }
  player.Release();
  ASSERT_TRUE(lm->IsCompleted) << Name(c) << ": " << player.Dead() << " of " << needed << " down, time scale "
                               << s.rt().time().timeScale << ", ammo pop-up "
                               << s.rt().Find("Canvas/AmmoRefillPopUp")->activeInHierarchy() << ", t "
                               << s.rt().time().time;
  s.Run(4.5);  // the win sequence's two waits

  GameManager* gm = GameManager::Instance(s.rt());
  ASSERT_NE(gm, nullptr);
  EXPECT_TRUE(gm->CompletedPanel->activeInHierarchy());
  EXPECT_FALSE(gm->FailedPanel->activeInHierarchy());
  EXPECT_EQ(Fired(s, "Win_Mode_" + Suffix(c)), 1) << Name(c);
  EXPECT_EQ(Fired(s, "Fail_Mode_" + Suffix(c)), 0) << Name(c);
  // The player's drone survived the level.
  ASSERT_TRUE(lm->DronePlayer);
  PlayerHealth* health = lm->DronePlayer->GetComponent<PlayerHealth>();
  ASSERT_NE(health, nullptr);
  EXPECT_GT(health->health, 0);
  // Every dead enemy counted once, on the HUD, in the manager and on the completed panel.
  EXPECT_GE(player.Dead(), needed);
  EXPECT_EQ(player.KilledByDrone(), player.Dead());
  EXPECT_EQ(lm->EnemyCount, player.Dead());
  EXPECT_EQ(s.rt().Find("Canvas/HUD/KilledEnemyText")->GetComponent<Text>()->text,
            std::to_string(player.Dead()) + "/" + std::to_string(needed));
  EXPECT_EQ(gm->killedEnemyText->text, std::to_string(player.Dead()));
  EXPECT_EQ(s.Complaints(), std::vector<std::string>{}) << Name(c);
  RecordProperty("seconds_played", std::to_string(played));
  RecordProperty("enemies_down", player.Dead());
}

TEST_P(LoseLevel, LeavingTheEnemiesAliveLetsTheirFireBringTheDroneDown) {
  const LevelCase c = GetParam();
  BattleSession s(c.mode, c.level, 7);
  ASSERT_TRUE(s.loaded());
  StartPlay(s);
  Levels_Manager* lm = Levels_Manager::Instance(s.rt());
  ASSERT_NE(lm, nullptr);
  // The player's drone, and the wingman where one flies along.
  std::vector<Ref<PlayerHealth>> drones;
  std::vector<int> lowest;
  for (PlayerHealth* h : s.rt().FindObjectsOfType<PlayerHealth>()) {
    drones.push_back(h);
    lowest.push_back(h->health);
  }
  ASSERT_EQ(drones.size(), lm->levelObject[size_t(c.level)].IsHealthShare ? 2u : 1u) << Name(c);
  GameManager* gm = GameManager::Instance(s.rt());
  ASSERT_NE(gm, nullptr);
  ASSERT_TRUE(gm->BloodEffect);
  bool warned = false;  // the low-health overlay came up on the way down
  double played = 0.0;
  for (; played < 150.0 && !lm->IsCompleted; played += BattleSession::kFrame) {
    s.Frame();
    warned = warned || gm->BloodEffect->activeInHierarchy();
    for (size_t i = 0; i < drones.size(); ++i)
      if (drones[i]) lowest[i] = std::min(lowest[i], drones[i]->health);
  }
  ASSERT_TRUE(lm->IsCompleted) << Name(c);
  for (int l : lowest) EXPECT_EQ(l, 0) << Name(c) << ": the level ended before enemy fire took every drone's health";
  EXPECT_EQ(lm->EnemyCount, 0);
  EXPECT_TRUE(warned) << Name(c);
  s.Run(4.5);  // the fail sequence's two waits

  EXPECT_TRUE(gm->FailedPanel->activeInHierarchy());
  EXPECT_FALSE(gm->CompletedPanel->activeInHierarchy());
  EXPECT_EQ(Fired(s, "Fail_Mode_" + Suffix(c)), 1) << Name(c);
  EXPECT_EQ(Fired(s, "Win_Mode_" + Suffix(c)), 0) << Name(c);
  EXPECT_EQ(s.Complaints(), std::vector<std::string>{}) << Name(c);
  RecordProperty("seconds_survived", std::to_string(played));
}

// The first level of each mode, and levels with pre-placed guards and a delayed release
// (mode 0 level 4), a wingman sharing the health pool (mode 0 level 7) and tanks (mode 1 level 14).
INSTANTIATE_TEST_SUITE_P(Battle, WinLevel,
                         ::testing::Values(LevelCase{0, 0}, LevelCase{1, 0}, LevelCase{2, 0}, LevelCase{0, 3},
                                           LevelCase{0, 6}, LevelCase{1, 13}),
                         CaseName);
// With a wingman both drones have to go down.
INSTANTIATE_TEST_SUITE_P(Battle, LoseLevel,
                         ::testing::Values(LevelCase{0, 0}, LevelCase{1, 0}, LevelCase{2, 0}, LevelCase{0, 6}),
                         CaseName);

}  // namespace
}  // namespace dovra::battle
