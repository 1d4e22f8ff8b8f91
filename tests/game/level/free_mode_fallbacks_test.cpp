// The level pacing components in a free-mode scene, where the level controller is absent and the
// free-mode controller takes its place: the countdown, the delayed actions and the cut-scene.
#include <gtest/gtest.h>

#include "../freemode/wave_test_scene.h"
#include "game/level/delay_level.h"
#include "game/level/game_cut_scene.h"
#include "game/level/game_timer.h"

namespace dovra {
namespace {

using testing::MakeInactive;
using testing::RunFor;
using testing::WaveTestScene;

TEST(FreeModeFallbacks, TheCountdownTakesTheFreeModeDisplayAndFailsTheWaveAtZero) {
  WaveTestScene s;
  s.AddController(2);
  s.fm->TimeBar = MakeInactive(s.rt, "TimeBar");
  s.fm->TimeText = s.rt.CreateObject("TimeText")->AddComponent<Text>();
  auto* timer = s.rt.CreateObject("Timer")->AddComponent<GameTimer>();
  timer->seconds = 3.0f;
  // The first frame starts the timer, which finds the free-mode controller and turns on its hidden
  // time bar.
  s.rt.Frame(0.02);
  EXPECT_TRUE(s.fm->TimeBar->activeSelf());
  EXPECT_EQ(timer->FGM.get(), s.fm);
  s.fm->OnStartGameEvent.Raise(s.fm);
  // No frame runs in between, so the start notification itself has to write the text.
  EXPECT_EQ(s.fm->TimeText->text, "00:03");
  RunFor(s.rt, 2.9);
  EXPECT_FALSE(s.fm->IsLevelFailed);
  RunFor(s.rt, 0.2);
  EXPECT_TRUE(s.fm->IsLevelFailed);
  // Time has run on past zero, so a single end event shows that the failure is not raised again.
  EXPECT_EQ(s.endEvents, 1);
}

TEST(FreeModeFallbacks, DelayedActionsRunTwoSecondsAfterAWaveStarts) {
  WaveTestScene s;
  s.AddController(2);
  GameObject* shown = MakeInactive(s.rt, "Shown");
  auto* delay = s.rt.CreateObject("Delay")->AddComponent<DelayLevel>();
  delay->PlayAnything.actions.push_back({.target = shown, .arg = true, .call = "GameObject.SetActive"});
  // The delay has to start in this frame before the notification is raised, or it would not hear
  // it.
  s.rt.Frame(0.02);
  s.fm->OnStartGameEvent.Raise(s.fm);
  RunFor(s.rt, 1.9);
  EXPECT_FALSE(shown->activeSelf());
  RunFor(s.rt, 0.2);
  EXPECT_TRUE(shown->activeSelf());
}

TEST(FreeModeFallbacks, TheCutSceneHidesAndRestoresTheFreeModeHud) {
  WaveTestScene s;
  s.AddController(2);
  s.fm->HUD_Canvas = s.rt.CreateObject("HUD");
  GameObject* scene = MakeInactive(s.rt, "CutScene");
  // No camera, controls, objective or drones are set, so the sequence has to run with those fields
  // empty.
  scene->AddComponent<GameCutScene>();
  s.rt.Frame(0.02);
  scene->SetActive(true);
  // The HUD goes as soon as the object is activated, before another frame.
  EXPECT_FALSE(s.fm->HUD_Canvas->activeSelf());
  // Just past the 7.2 s that the sequence lasts.
  RunFor(s.rt, 7.3);
  EXPECT_TRUE(s.fm->HUD_Canvas->activeSelf());
  EXPECT_FALSE(scene->activeSelf());
}

}  // namespace
}  // namespace dovra
