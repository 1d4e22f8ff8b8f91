// The generated content of the 45 levels, loaded in their gameplay scenes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/level/delay_level.h"
#include "game/level/game_timer.h"
#include "game/level/game_tutorial.h"
#include "level_test_scene.h"

namespace dovra {
namespace {

using testing::GameRuntimeDef;
using testing::RunFor;

// Indexed by the mode number, so the order has to follow modes 0 to 2.
const char* const kScenes[] = {"GamePlayScene", "GamePlayScene2", "GamePlayScene3"};

// Loads one level the way the menu would: selection first, then the scene file, then enough frames
// for the level to become active. If loading fails, lm stays null, so tests check it before using
// anything else.
struct LoadedLevel {
  Runtime rt{GameRuntimeDef()};
  std::vector<std::string> errors;
  Levels_Manager* lm = nullptr;

  LoadedLevel(int mode, int level) {
    // The selection must be in place before the scene loads, since the level manager reads it at
    // creation.
    MainMenuHandler::statics(rt).SelectMode = mode;
    MainMenuHandler::statics(rt).SelectLevel = level;
    // Added before the load so that errors logged while the scene is being built are caught too.
    rt.log().AddSink([this](LogLevel l, const std::string& text) {
      if (l == LogLevel::Error) errors.push_back(text);
    });
    if (!rt.LoadSceneFile(rt.assets().FullPath(std::string("scenes/") + kScenes[mode] + ".json"))) return;
    RunFor(rt, 1.1);  // past the level activation
    lm = Levels_Manager::Instance(rt);
  }
};

// A rough measure of a level's difficulty: vehicles count for more than soldiers.
size_t ThreatOf(const LevelObject& l, size_t guards) {
  // For example, 3 soldiers, 1 Hummer, 1 tank and 2 guards give 3 + 2 + 4 + 2 = 11.
  return l.Soldier.size() + 2 * l.Hummer.size() + 4 * l.Tank.size() + guards;
}

TEST(LevelContent, EveryLevelOfEveryModeLoadsWithoutErrorsAndActivatesAlone) {
  // Kept across modes to compare their first levels. Starting at zero, it asks of mode 0 just that
  // its first level holds some threat.
  size_t previousModeStart = 0;
  for (int mode = 0; mode < 3; ++mode) {
    int shared = 0, preplaced = 0;
    size_t thirds[3] = {0, 0, 0};
    // Each level gets its own runtime, so nothing left by one level can hide a fault in the next.
    for (int level = 0; level < 15; ++level) {
      SCOPED_TRACE("mode " + std::to_string(mode) + " level " + std::to_string(level));
      LoadedLevel s(mode, level);
      EXPECT_EQ(s.errors, std::vector<std::string>{});
      ASSERT_NE(s.lm, nullptr);
      ASSERT_EQ(s.lm->Levels.size(), 15u);
      ASSERT_EQ(s.lm->levelObject.size(), 15u);
      ASSERT_EQ(s.lm->DronePosition.size(), 15u);
      ASSERT_EQ(s.lm->TargetPosition.size(), 15u);
      for (int other = 0; other < 15; ++other)
        EXPECT_EQ(s.lm->Levels[size_t(other)]->activeSelf(), other == level) << other;

      const LevelObject& lo = s.lm->levelObject[size_t(level)];
      GameObject* root = s.lm->Levels[size_t(level)].get();
      ASSERT_TRUE(s.lm->DronePlayer);
      EXPECT_EQ(lo.Target.get(), s.lm->DronePlayer.get());
      EXPECT_NEAR(glm::distance(s.lm->DronePlayer->transform().position(),
                                s.lm->DronePosition[size_t(level)]->transform().position()), 0.0f, 1e-3);
      // Units and paths are paired by index, and a unit without a path is not released, so each
      // list needs at least as many paths as units.
      EXPECT_GE(lo.splineTank.size(), lo.Tank.size());
      EXPECT_GE(lo.splineHummer.size(), lo.Hummer.size());
      EXPECT_GE(lo.splineSoldier.size(), lo.Soldier.size());
      for (auto* group : {&lo.Tank, &lo.Hummer, &lo.Soldier})
        for (auto& unit : *group) {
          ASSERT_TRUE(unit);
          EXPECT_FALSE(unit->gameObject().activeSelf());  // released at play start
        }
      // Kills never ask for more than the level holds (path units and pre-placed guards).
      std::vector<AIShooter*> all;
      // The flag takes in inactive objects; without it the path units, still switched off here,
      // would be missed.
      root->GetComponentsInChildren(all, true);
      EXPECT_GE(lo.EnemyCounter, 1);
      EXPECT_LE(size_t(lo.EnemyCounter), all.size());
      // Guards are whatever shooters the three unit lists don't account for. The subtraction is
      // unsigned, so it relies on the listed units lying under this level's root.
      const size_t guards = all.size() - (lo.Tank.size() + lo.Hummer.size() + lo.Soldier.size());
      // Integer division sorts levels 0-4, 5-9 and 10-14 into the three sums.
      thirds[level / 5] += ThreatOf(lo, guards);
      if (level == 0) {
        EXPECT_GT(ThreatOf(lo, guards), previousModeStart);  // each mode starts harder
        previousModeStart = ThreatOf(lo, guards);
      }

      GameTimer* timer = root->GetComponent<GameTimer>();
      ASSERT_NE(timer, nullptr);
      EXPECT_GE(timer->seconds, 30.0f);
      // Checked both ways: a level that holds its enemies back needs the delay component to
      // release them, and the component belongs on no other level.
      EXPECT_EQ(lo.ActiveEnemy, root->GetComponent<DelayLevel>() != nullptr);
      EXPECT_EQ(lo.IsHealthShare, root->transform().Find("Wingman") != nullptr);
      // Each flag adds 0 or 1, giving the number of levels in this mode that use the feature.
      shared += lo.IsHealthShare;
      preplaced += lo.ActiveEnemy;
      ASSERT_TRUE(s.lm->tutorial);
    }
    // Difficulty rises through the mode: each third is harder than the one before.
    EXPECT_LT(thirds[0], thirds[1]) << "mode " << mode;
    EXPECT_LT(thirds[1], thirds[2]) << "mode " << mode;
    EXPECT_GE(shared, 1) << "mode " << mode;
    EXPECT_GE(preplaced, 1) << "mode " << mode;
  }
}

TEST(LevelContent, OnlyModeZeroTeachesWithVideosAndTheHintsOfItsFirstThreeLevels) {
  for (int mode = 0; mode < 3; ++mode) {
    LoadedLevel s(mode, 0);
    ASSERT_NE(s.lm, nullptr);
    const Game_Tutorial* t = s.lm->tutorial.get();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Videoclips.size(), mode == 0 ? 3u : 0u);
    EXPECT_EQ(t->tutorial.size(), mode == 0 ? 3u : 0u);
    for (const Tutorial& hints : t->tutorial) {
      // The hints must exist but start hidden, because showing them is left to the tutorial.
      EXPECT_TRUE(hints.tutorial1 && !hints.tutorial1->activeSelf());
      EXPECT_TRUE(hints.tutorial2 && !hints.tutorial2->activeSelf());
    }
  }
}

}  // namespace
}  // namespace dovra
