/*
 * Runs the level manager through a whole level: placing the drone, activating the chosen level,
 * releasing enemies, counting kills and ending play. AddLevels creates the manager, which places
 * the drone at once and activates the level a second later, so most tests run 1.1 s before
 * StartLevel. StartLevel turns the drone and releases units on timers, while kills, the clock and
 * the drone's death all lead to one shared end. The controller is added before the levels where a
 * test needs panels, rewards or end events. Waits stop just before and just after a deadline to
 * pin down its time.
 */
#include "game/level/levels_manager.h"

#include <gtest/gtest.h>

#include "level_test_scene.h"

namespace dovra {
namespace {

using testing::LevelSetup;
using testing::LevelTestScene;
using testing::RunFor;

TEST(Levels_Manager, PlacesTheDroneAtCreationAndActivatesTheChosenLevelAfterOneSecond) {
  LevelTestScene s(/*selectLevel=*/1);
  s.AddController();
  // Index 1 is the second entry. The scene puts that level's drone start at x = 1 * 10 and turned
  // by 90 degrees, which are the values checked below.
  s.AddLevels({{.soldiers = 1, .kills = 1}, {.soldiers = 2, .kills = 12, .healthShare = true}});
  EXPECT_EQ(s.lm->curLevel, 1);
  EXPECT_NEAR(s.drone->transform().position().x, 10.0f, 1e-4);
  EXPECT_NEAR(s.drone->transform().eulerAngles().y, 90.0f, 1e-3);
  EXPECT_EQ(Levels_Manager::Instance(s.rt), s.lm);

  RunFor(s.rt, 0.9);
  EXPECT_FALSE(s.lm->Levels[1]->activeSelf());
  // Shared health is switched on together with the level, not at creation.
  EXPECT_FALSE(s.gm->UseSharedHealth);
  RunFor(s.rt, 0.2);
  EXPECT_TRUE(s.lm->Levels[1]->activeSelf());
  EXPECT_FALSE(s.lm->Levels[0]->activeSelf());
  EXPECT_EQ(s.killText->text, "0/12");
  EXPECT_TRUE(s.gm->UseSharedHealth);
}

TEST(Levels_Manager, ReleasesAGroupFourSecondsApartAndTheGroupsSideBySide) {
  LevelTestScene s;
  s.AddController();
  s.AddLevels({{.soldiers = 3, .kills = 3}});
  RunFor(s.rt, 1.1);
  s.lm->StartLevel();
  // The first unit goes out inside StartLevel itself, without waiting for a frame.
  EXPECT_TRUE(s.Released(0, 0));
  EXPECT_FALSE(s.Released(0, 1));
  EXPECT_EQ(s.units[0][0]->target.get(), s.drone);
  // The checks fall at 3.9, 4.1, 7.9 and 8.1 s after the start, on either side of the releases at
  // 4 and 8 s.
  RunFor(s.rt, 3.9);
  EXPECT_FALSE(s.Released(0, 1));
  RunFor(s.rt, 0.2);
  EXPECT_TRUE(s.Released(0, 1));
  EXPECT_FALSE(s.Released(0, 2));
  RunFor(s.rt, 3.8);
  EXPECT_FALSE(s.Released(0, 2));
  RunFor(s.rt, 0.2);
  EXPECT_TRUE(s.Released(0, 2));
}

TEST(Levels_Manager, SkipsUnitsWithoutAPathAndUnitsDestroyedBeforeTheirRelease) {
  LevelTestScene s;
  s.AddLevels({{.soldiers = 3, .kills = 3}});
  LevelObject& level = s.lm->levelObject[0];
  level.splineSoldier.resize(1);  // the second and third soldier have no path
  RunFor(s.rt, 1.1);
  s.lm->StartLevel();
  EXPECT_TRUE(s.Released(0, 0));
  // Nine seconds covers both later release times, so the two units were skipped and not just late.
  RunFor(s.rt, 9.0);
  EXPECT_FALSE(s.units[0][1]->gameObject().activeSelf());
  EXPECT_FALSE(s.units[0][2]->gameObject().activeSelf());

  LevelTestScene d;
  d.AddLevels({{.soldiers = 2, .kills = 2}});
  RunFor(d.rt, 1.1);
  d.lm->StartLevel();
  // Destroyed after StartLevel has scheduled its release but before the four seconds are up.
  d.rt.Destroy(&d.units[0][1]->gameObject());
  RunFor(d.rt, 5.0);  // the release of the destroyed unit finds nothing and does nothing
  EXPECT_TRUE(d.Released(0, 0));
  EXPECT_EQ(d.rt.Find("Levels_Manager/Level1/Soldier2"), nullptr);
}

TEST(Levels_Manager, WinsAtTheKillTargetOnceAndCountsPastIt) {
  LevelTestScene s;
  s.AddController();
  // Five soldiers against a target of three leave room for kills after the win.
  s.AddLevels({{.soldiers = 5, .kills = 3}});
  RunFor(s.rt, 1.1);
  s.lm->EnemyKilled();
  s.lm->EnemyKilled();
  EXPECT_EQ(s.killText->text, "2/3");
  EXPECT_EQ(s.endEvents, 0);
  s.lm->EnemyKilled();
  EXPECT_TRUE(s.lm->IsCompleted);
  EXPECT_EQ(s.endEvents, 1);
  s.lm->EnemyKilled();
  EXPECT_EQ(s.killText->text, "4/3");
  s.lm->EnemyKilled();
  EXPECT_EQ(s.killText->text, "5/3");
  // The kills after the win change the text but raise no further end event.
  EXPECT_EQ(s.endEvents, 1);
  RunFor(s.rt, 2.1);
  EXPECT_TRUE(s.completed->activeSelf());
  EXPECT_FALSE(s.lm->Levels[0]->activeSelf());  // the controller put the level away
}

TEST(Levels_Manager, PrePlacedEnemiesWaitUntilActiveEnemyAndTheDroneTurnsOnlyOnce) {
  LevelTestScene s;
  s.AddController();
  s.AddLevels({{.soldiers = 2, .kills = 2, .activeEnemy = true}});
  RunFor(s.rt, 1.1);
  // While this flag is set, StartLevel turns the drone but releases nobody.
  EXPECT_TRUE(s.lm->IsActiveEnemies);
  s.lm->StartLevel();
  RunFor(s.rt, 1.5);
  EXPECT_FALSE(s.units[0][0]->gameObject().activeSelf());
  EXPECT_FALSE(s.units[0][0]->spline);
  // The first StartLevel turned the drone toward its aim point (straight ahead, +z).
  EXPECT_TRUE(s.lm->IsRotationAlreadySet);
  EXPECT_NEAR(s.drone->transform().forward().z, 1.0f, 1e-3);

  // Moving the aim point shows that a second StartLevel does not turn the drone again.
  s.lm->TargetPosition[0]->transform().SetLocalPosition(Vec3(60.0f, 30.0f, 0.0f));
  // Clears the flag and starts the usual release, with the first unit at once and the second four
  // seconds later.
  s.lm->ActiveEnemy();
  EXPECT_FALSE(s.lm->IsActiveEnemies);
  EXPECT_TRUE(s.Released(0, 0));
  RunFor(s.rt, 4.1);
  EXPECT_TRUE(s.Released(0, 1));
  EXPECT_NEAR(s.drone->transform().forward().z, 1.0f, 1e-3);
}

TEST(Levels_Manager, LevelEndFailsOnceAndAfterAWinOnlyStopsTheEnemies) {
  struct Case {
    bool winFirst;
    bool failedPanel;
    bool completedPanel;
  };
  for (const Case c : {Case{false, true, false}, Case{true, false, true}}) {
    SCOPED_TRACE(c.winFirst ? "after a win" : "during play");
    LevelTestScene s;
    s.AddController();
    s.AddLevels({{.soldiers = 3, .kills = 1}});
    RunFor(s.rt, 1.1);
    s.lm->StartLevel();
    // The target is one kill, so this single call wins the level.
    if (c.winFirst) s.lm->EnemyKilled();
    s.lm->LevelEnd();
    // The repeated call must add no second end event, in either case.
    s.lm->LevelEnd();
    // This includes units that were not yet released, which is what keeps the later releases from
    // bringing them into play.
    for (AIShooter* u : s.units[0]) EXPECT_TRUE(u->IsDead);
    EXPECT_EQ(s.endEvents, 1);
    RunFor(s.rt, 4.5);
    EXPECT_EQ(s.failed->activeSelf(), c.failedPanel);
    EXPECT_EQ(s.completed->activeSelf(), c.completedPanel);
    // The releases due at 4 s and 8 s fall after the end: those units stay stopped.
    RunFor(s.rt, 4.0);
    EXPECT_TRUE(s.units[0][1]->IsDead);
    EXPECT_TRUE(s.units[0][2]->IsDead);
    EXPECT_FALSE(s.units[0][2]->gameObject().activeSelf());
  }
}

// The three ways a level ends, each tried first with the other two coming late.
enum class Ender { Timer, Kills, Death };

// Triggers one kind of end through the call its real source would use, so the test can combine
// them in any order.
void End(LevelTestScene& s, Ender e) {
  switch (e) {
    case Ender::Timer: s.gm->LevelCompleted(false); break;  // as the level timer does at 00:00
    case Ender::Kills:
      // Three kills match the target of the level in the test below.
      for (int i = 0; i < 3; ++i) s.lm->EnemyKilled();
      break;
    case Ender::Death: s.lm->LevelEnd(); break;  // as the drone's health does at 0
  }
}

TEST(Levels_Manager, ALevelEndsOnceWhicheverOfTimerKillsAndDeathComesFirst) {
  const Ender all[] = {Ender::Timer, Ender::Kills, Ender::Death};
  for (Ender first : all) {
    LevelTestScene s;
    s.AddController();
    // The second level gives a win something to unlock.
    s.AddLevels({{.soldiers = 3, .kills = 3}, {.soldiers = 1, .kills = 1}});
    RunFor(s.rt, 1.1);
    s.lm->StartLevel();
    End(s, first);
    // Half a second lets the late ends arrive after the first has been accepted but before its
    // panel is shown.
    RunFor(s.rt, 0.5);
    for (Ender late : all)
      if (late != first) End(s, late);
    RunFor(s.rt, 5.0);
    const bool won = first == Ender::Kills;
    SCOPED_TRACE(static_cast<int>(first));
    EXPECT_TRUE(s.lm->IsCompleted);
    EXPECT_EQ(s.endEvents, 1);
    EXPECT_EQ(s.completed->activeSelf(), won);
    EXPECT_EQ(s.failed->activeSelf(), !won);
    // The scene sets each level's reward to 100, so a reward paid twice would show as 200.
    EXPECT_EQ(s.rt.prefs().GetInt("CoinSave", 0), won ? 100 : 0) << "the reward is paid for a win only";
    EXPECT_EQ(s.rt.prefs().GetInt("LevelLocked0", 0), won ? 1 : 0) << "the next level opens on a win only";
  }
}

TEST(Levels_Manager, WithoutAControllerAnEndIsOnlyRecorded) {
  LevelTestScene s;
  s.AddLevels({{.soldiers = 1, .kills = 1}});
  RunFor(s.rt, 1.1);
  // With no controller to notify, the win must still be recorded and the later LevelEnd must still
  // stop the units.
  s.lm->EnemyKilled();
  EXPECT_TRUE(s.lm->IsCompleted);
  s.lm->LevelEnd();
  EXPECT_TRUE(s.units[0][0]->IsDead);
}

TEST(Levels_Manager, LevelActiveShowsAndHidesTheCurrentLevel) {
  LevelTestScene s;
  s.AddLevels({{.soldiers = 1, .kills = 1}});
  std::vector<std::string> lines;
  // Added after the levels are built, so the two lines expected below come from the two
  // LevelActive calls.
  s.rt.log().AddSink([&](LogLevel, const std::string& t) { lines.push_back(t); });
  // Works at once, without the one-second wait of the normal activation.
  s.lm->LevelActive(true);
  EXPECT_TRUE(s.lm->Levels[0]->activeSelf());
  s.lm->LevelActive(false);
  EXPECT_FALSE(s.lm->Levels[0]->activeSelf());
  EXPECT_EQ(lines, (std::vector<std::string>{"Dovra: Working", "Dovra: Working"}));
}

TEST(Levels_Manager, ALevelIndexWithoutContentIsAnErrorAndActivatesNothing) {
  LevelTestScene s(/*selectLevel=*/4);
  s.AddController();
  std::vector<std::string> errors;
  // Has to be in place before AddLevels, because the manager reports the bad index while it is
  // being created.
  s.rt.log().AddSink([&](LogLevel l, const std::string& t) {
    if (l == LogLevel::Error) errors.push_back(t);
  });
  s.AddLevels({{.soldiers = 1, .kills = 1}});
  // Stops the test here if the error is missing, since the next line reads errors[0].
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("no level index 4"), std::string::npos) << errors[0];
  RunFor(s.rt, 1.1);
  EXPECT_FALSE(s.lm->Levels[0]->activeSelf());
  // With no level to work on, starting must do nothing harmful, and a kill is counted against a
  // target of 0. The text becomes 1/0, but reaching that empty target is not a win.
  s.lm->StartLevel();
  s.lm->EnemyKilled();
  EXPECT_FALSE(s.lm->IsCompleted);
  EXPECT_EQ(s.killText->text, "1/0");
}

TEST(Levels_Manager, ANewManagerReplacesTheRegisteredOne) {
  LevelTestScene s;
  // The scene's own pointer is overwritten by the second AddLevels, so both results are kept here.
  Levels_Manager* first = s.AddLevels({{.soldiers = 1, .kills = 1}});
  Levels_Manager* second = s.AddLevels({{.soldiers = 1, .kills = 1}});
  EXPECT_NE(first, second);
  EXPECT_EQ(Levels_Manager::Instance(s.rt), second);
  // A frame later the first manager is still alive and must not have registered itself again.
  s.rt.Frame(0.02);
  EXPECT_EQ(Levels_Manager::Instance(s.rt), second);
}

}  // namespace
}  // namespace dovra
