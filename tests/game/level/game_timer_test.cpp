/*
 * Drives a level timer through simulated frames and checks its clock text, fill bar and the level
 * end it causes. A scene wires the timer to the controller, one frame lets it pick up the time
 * display, and the controller's start event then sets the countdown going. At zero the timer ends
 * the level through the same controller, which raises the end event and later shows the failed
 * panel. Run times sit slightly past a whole second because the remaining time drops in one-second
 * steps.
 */
#include "game/level/game_timer.h"

#include <gtest/gtest.h>

#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "level_test_scene.h"

namespace dovra {
namespace {

using testing::LevelTestScene;
using testing::RunFor;

TEST(GameTimer, ShowsMinutesAndSecondsWithTwoDigitsEach) {
  struct Case {
    float seconds;
    const char* text;
  };
  // Fractions are cut, not rounded: 59.5 gives 00:59. A value below zero reads as 00:00.
  for (const Case c : {Case{65.0f, "01:05"}, Case{179.0f, "02:59"}, Case{59.5f, "00:59"}, Case{600.0f, "10:00"},
                       Case{0.0f, "00:00"}, Case{-0.5f, "00:00"}}) {
    EXPECT_EQ(GameTimer::FormatTime(c.seconds), c.text) << c.seconds;
  }
}

struct TimerScene : LevelTestScene {
  GameTimer* timer = nullptr;
  explicit TimerScene(float seconds) {
    AddController();
    timer = rt.CreateObject("Timer")->AddComponent<GameTimer>();
    timer->seconds = seconds;
    rt.Frame(0.02);  // Start: the timer takes the controller's time display
  }
  void StartPlay() { gm->OnStartGameEvent.Raise(gm); }
};

TEST(GameTimer, TakesTheControllersDisplayAndCountsDownInRealTimeThroughAPause) {
  TimerScene s(65.0f);
  EXPECT_TRUE(s.timeBar->activeSelf());
  EXPECT_EQ(s.timer->timerText.get(), s.timeText);
  s.StartPlay();
  EXPECT_EQ(s.timeText->text, "01:05");
  s.rt.time().timeScale = 0.0f;  // paused: the countdown goes on
  RunFor(s.rt, 30.1);
  EXPECT_EQ(s.timeText->text, "00:35");
  // 30.1 + 34.8 = 64.9 s, just short of the 65 s limit; the next 0.2 s crosses it.
  RunFor(s.rt, 34.8);
  EXPECT_EQ(s.endEvents, 0);
  RunFor(s.rt, 0.2);
  EXPECT_EQ(s.endEvents, 1);  // the level failed at 65 real seconds
  EXPECT_EQ(s.timeText->text, "00:00");
  EXPECT_FALSE(s.timer->counting());
  s.rt.time().timeScale = 1.0f;
  RunFor(s.rt, 2.1);
  EXPECT_TRUE(s.failed->activeSelf());
}

TEST(GameTimer, TheTimeBarsFillShowsTheShareOfTimeLeft) {
  LevelTestScene s;
  s.AddController();
  GameObject* fillObj = s.rt.CreateObject("Fill");
  // The timer is not handed this image; it reaches it through the time bar, so the parent is set
  // before the timer's first frame.
  fillObj->transform().SetParent(&s.timeBar->transform());
  Image* fill = fillObj->AddComponent<Image>();
  // Starting at 0.3 proves that the full bar below was set by the timer.
  fill->fillAmount = 0.3f;
  GameTimer* timer = s.rt.CreateObject("Timer")->AddComponent<GameTimer>();
  timer->seconds = 60.0f;
  s.rt.Frame(0.02);
  s.gm->OnStartGameEvent.Raise(s.gm);
  EXPECT_FLOAT_EQ(fill->fillAmount, 1.0f);
  RunFor(s.rt, 15.1);
  // After 15 whole steps 45 of 60 seconds remain, and 45 / 60 = 0.75.
  EXPECT_NEAR(fill->fillAmount, 0.75f, 1e-4f);
  RunFor(s.rt, 45.1);
  EXPECT_FLOAT_EQ(fill->fillAmount, 0.0f);
  EXPECT_EQ(s.endEvents, 1);
}

TEST(GameTimer, TheFailedPanelSaysWhyThePlayFailed) {
  struct Case {
    bool timeRunsOut;
    const char* reason;
  };
  for (const Case c : {Case{true, "Time ran out"}, Case{false, "Your drone was shot down"}}) {
    TimerScene s(20.0f);
    Text* reason = s.rt.CreateObject("Reason")->AddComponent<Text>();
    s.gm->FailReasonText = reason;
    s.StartPlay();
    RunFor(s.rt, 5.1);
    if (!c.timeRunsOut) s.gm->LevelCompleted(false);  // the drone went down with time left
    // The total of 25.1 s passes the 20 s limit in both cases, so a drone loss must keep its own
    // reason even after the time would have run out.
    RunFor(s.rt, 20.0);
    EXPECT_TRUE(s.failed->activeSelf()) << c.reason;
    EXPECT_EQ(reason->text, c.reason);
  }
}

TEST(GameTimer, KeepsOneCountdownAndStopsWhenThePlayEnds) {
  TimerScene s(65.0f);
  s.StartPlay();
  s.StartPlay();  // a second start notification does not start a second countdown
  RunFor(s.rt, 10.1);
  EXPECT_FLOAT_EQ(s.timer->seconds, 55.0f);
  s.gm->LevelCompleted(true);  // won: the timer stops and never fails the level
  EXPECT_FALSE(s.timer->counting());
  // Longer than the 55 s left, so a countdown still running would raise a second end event.
  RunFor(s.rt, 70.0);
  EXPECT_EQ(s.endEvents, 1);
  EXPECT_FLOAT_EQ(s.timer->seconds, 55.0f);
}

TEST(GameTimer, ALaterStartGoesOnFromTheRemainingTime) {
  TimerScene s(30.0f);
  s.StartPlay();
  RunFor(s.rt, 5.1);
  s.gm->OnEndGameEvent.Raise(s.gm);
  // The three seconds after the end event are not counted: 30 - 5 leaves 25.
  RunFor(s.rt, 3.0);
  EXPECT_FLOAT_EQ(s.timer->seconds, 25.0f);
  s.StartPlay();
  EXPECT_EQ(s.timeText->text, "00:25");
  RunFor(s.rt, 25.1);
  EXPECT_EQ(s.endEvents, 2);  // the raised end, then the timer's failure
}

}  // namespace
}  // namespace dovra
