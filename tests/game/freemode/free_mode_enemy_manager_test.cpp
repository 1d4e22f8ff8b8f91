/*
 * Checks the life of a free-mode wave: shown at start, released unit by unit, then won by kills or
 * lost with the drone. WaveTestScene supplies the manager, the drone, the kill text and the
 * soldiers, and a controller is added where the outcome or the end event matters. One short run
 * comes first in each test, so the manager has started before StartLevel or EnemyKilled is called.
 * The current wave number is shared state in FreeModeManager's statics, and tests that change
 * waves set it before calling NewWaveStart.
 */
#include "game/freemode/free_mode_enemy_manager.h"

#include <gtest/gtest.h>

#include "wave_test_scene.h"

namespace dovra {
namespace {

using testing::RunFor;
using testing::WaveTestScene;

TEST(FreeModeEnemyManager, ShowsTheControllersWaveAtStartAndPlacesTheDroneThere) {
  WaveTestScene s;
  // The wave has two soldiers but asks for eight kills, so the text 0/8 can only come from the
  // kill count.
  s.AddWaves({{.soldiers = 2, .kills = 8}, {.soldiers = 1, .kills = 1}});
  EXPECT_EQ(FreeModeEnemyManager::Intance(s.rt), s.wm);
  RunFor(s.rt, 0.04);
  EXPECT_EQ(s.wm->CurLevel, 0);
  EXPECT_TRUE(s.wm->enemyWaves[0].Wave->activeSelf());
  EXPECT_FALSE(s.wm->enemyWaves[1].Wave->activeSelf());
  EXPECT_EQ(s.killText->text, "0/8");
  EXPECT_NEAR(s.drone->transform().position().y, 30.0f, 1e-4);
  EXPECT_NEAR(s.drone->transform().eulerAngles().y, 90.0f, 1e-3);
}

TEST(FreeModeEnemyManager, ReleasesTheWaveOneUnitPerIntervalAndSkipsAMissingPathWithoutWaiting) {
  struct Case {
    bool secondPathMissing;
    std::vector<double> releaseTimes;  // per unit; negative: never released
  };
  // Units normally leave at 0, 3, 6 and 9 s. Without a path the second is passed over and the
  // third takes its slot at 3 s, so the fourth leaves at 6 s.
  for (const Case& c : {Case{false, {0, 3, 6, 9}}, Case{true, {0, -1, 3, 6}}}) {
    WaveTestScene s;
    s.AddWaves({{.soldiers = 4, .kills = 4, .interval = 3.0f}});
    if (c.secondPathMissing) s.wm->enemyWaves[0].Splines[1] = nullptr;
    RunFor(s.rt, 0.04);
    s.wm->StartLevel();
    for (double t = 0.0; t < 10.0; t += 0.5) {
      for (size_t u = 0; u < 4; ++u) {
        const double due = c.releaseTimes[u];
        const bool expected = due >= 0.0 && t + 1e-6 >= due;
        // The check comes before the time step, so at t = 0 the first unit must already have been
        // released by StartLevel itself.
        EXPECT_EQ(s.Released(0, int(u)), expected) << "unit " << u + 1 << " at " << t << " s, missing path "
                                                   << c.secondPathMissing;
      }
      RunFor(s.rt, 0.5);
    }
    EXPECT_EQ(s.units[0][0]->target.get(), s.drone);
  }
}

TEST(FreeModeEnemyManager, CompletesTheWaveAtItsKillCountOnceAndCountsPastIt) {
  WaveTestScene s;
  s.AddController(2);
  s.AddWaves({{.soldiers = 6, .kills = 5}, {.soldiers = 1, .kills = 1}});
  RunFor(s.rt, 0.04);
  for (int i = 0; i < 4; ++i) s.wm->EnemyKilled();
  EXPECT_FALSE(s.wm->IsCompleted);
  EXPECT_EQ(s.endEvents, 0);
  s.wm->EnemyKilled();
  EXPECT_TRUE(s.wm->IsCompleted);
  EXPECT_EQ(s.endEvents, 1);
  // A sixth kill after the win at five still raises the shown count to 6/5 but must not raise a
  // second end event.
  s.wm->EnemyKilled();
  EXPECT_EQ(s.killText->text, "6/5");
  EXPECT_EQ(s.endEvents, 1);
}

TEST(FreeModeEnemyManager, TheDroneDyingAfterTheWaveWasWonChangesNothing) {
  WaveTestScene s;
  s.AddController(2);
  s.AddWaves({{.soldiers = 3, .kills = 1}});
  RunFor(s.rt, 0.04);
  s.wm->StartLevel();
  s.wm->EnemyKilled();
  // Cleared by hand, so that the drone's late death would be noticed if it stopped the units
  // again.
  s.units[0][0]->IsDead = false;
  s.wm->LevelEnd();
  EXPECT_FALSE(s.fm->IsLevelFailed);
  EXPECT_FALSE(s.units[0][0]->IsDead);
  EXPECT_EQ(s.endEvents, 1);
}

TEST(FreeModeEnemyManager, AWaveCannotStartWithoutALivingDroneAndFailsInstead) {
  WaveTestScene s;
  s.AddController(2);
  s.AddWaves({{.soldiers = 2, .kills = 1}, {.soldiers = 2, .kills = 2}});
  RunFor(s.rt, 0.04);
  s.wm->StartLevel();
  s.wm->EnemyKilled();           // the wave is won ...
  s.rt.Destroy(s.drone);         // ... and a late bullet brings the drone down
  RunFor(s.rt, 0.04);
  FreeModeManager::statics(s.rt).CurWave = 1;
  // Wave two is set up normally even though the drone is gone; the failure comes from StartLevel,
  // before a unit is released.
  s.wm->NewWaveStart(1);
  s.wm->StartLevel();
  EXPECT_TRUE(s.wm->IsCompleted);
  EXPECT_TRUE(s.fm->IsLevelFailed);
  EXPECT_FALSE(s.units[1][0]->gameObject().activeSelf());
}

TEST(FreeModeEnemyManager, TheDroneDyingFailsTheWaveOnceAndStopsItsUnitsForGood) {
  WaveTestScene s;
  s.AddController(2);
  s.AddWaves({{.soldiers = 3, .kills = 3, .interval = 3.0f}});
  RunFor(s.rt, 0.04);
  s.wm->StartLevel();
  // After one second only the first unit is out; the others are due at 3 and 6 s, so the end
  // arrives with releases still pending.
  RunFor(s.rt, 1.0);
  s.wm->LevelEnd();
  // The repeated call must add neither a second failure nor a second end event.
  s.wm->LevelEnd();
  EXPECT_TRUE(s.fm->IsLevelFailed);
  EXPECT_EQ(s.endEvents, 1);
  for (AIShooter* u : s.units[0]) EXPECT_TRUE(u->IsDead);
  // The units still due are not released after the end: they would come back to life.
  RunFor(s.rt, 7.0);
  EXPECT_FALSE(s.units[0][1]->gameObject().activeSelf());
  EXPECT_TRUE(s.units[0][1]->IsDead);
}

TEST(FreeModeEnemyManager, WithoutAControllerAWaveEndIsOnlyRecorded) {
  WaveTestScene s;
  s.AddWaves({{.soldiers = 1, .kills = 1}});
  RunFor(s.rt, 0.04);
  s.wm->EnemyKilled();
  EXPECT_TRUE(s.wm->IsCompleted);
}

TEST(FreeModeEnemyManager, TheNextWaveReplacesTheCurrentOneAndTheWaveAfterTheLastOnlyHidesIt) {
  WaveTestScene s;
  s.AddWaves({{.soldiers = 3, .kills = 1, .interval = 3.0f}, {.soldiers = 2, .kills = 2}});
  RunFor(s.rt, 0.04);
  s.wm->StartLevel();
  s.wm->EnemyKilled();
  // A reference to the shared wave number, so the assignments below change what the manager reads.
  auto& wave = FreeModeManager::statics(s.rt).CurWave;
  wave = 1;
  s.wm->NewWaveStart(1);
  EXPECT_FALSE(s.wm->enemyWaves[0].Wave->activeSelf());
  EXPECT_TRUE(s.wm->enemyWaves[1].Wave->activeSelf());
  EXPECT_EQ(s.wm->EnemyCount, 0);
  EXPECT_FALSE(s.wm->IsCompleted);
  EXPECT_FALSE(s.wm->IsRotationAlreadySet);
  EXPECT_EQ(s.killText->text, "0/2");
  EXPECT_NEAR(s.drone->transform().position().x, 10.0f, 1e-4);
  RunFor(s.rt, 7.0);  // the first wave's releases stop with it
  EXPECT_FALSE(s.units[0][1]->gameObject().activeSelf());

  wave = 2;
  // With two waves, index 2 lies past the end: the old wave is hidden and CurrentWave() becomes
  // null. StartLevel and EnemyKilled must cope with that null.
  s.wm->NewWaveStart(2);
  EXPECT_FALSE(s.wm->enemyWaves[1].Wave->activeSelf());
  EXPECT_EQ(s.wm->CurLevel, 2);
  EXPECT_EQ(s.wm->CurrentWave(), nullptr);
  s.wm->StartLevel();  // nothing to release
  s.wm->EnemyKilled();
  EXPECT_FALSE(s.wm->IsCompleted);
}

}  // namespace
}  // namespace dovra
