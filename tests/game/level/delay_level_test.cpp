#include "game/level/delay_level.h"

#include <gtest/gtest.h>

#include "level_test_scene.h"

namespace dovra {
namespace {

using testing::LevelTestScene;
using testing::MakeInactive;
using testing::RunFor;

TEST(DelayLevel, RunsItsActionsTwoSecondsOfGameTimeAfterPlayStarts) {
  LevelTestScene s;
  s.AddController();
  GameObject* shown = MakeInactive(s.rt, "Shown");
  auto* delay = s.rt.CreateObject("Delay")->AddComponent<DelayLevel>();
  Action show;
  show.target = shown;
  show.arg = true;
  show.call = "GameObject.SetActive";
  delay->PlayAnything.actions.push_back(show);
  s.rt.Frame(0.02);  // Start: subscribes to the controller's start notification

  RunFor(s.rt, 5.0);
  EXPECT_FALSE(shown->activeSelf());  // nothing before play starts
  s.gm->OnStartGameEvent.Raise(s.gm);
  s.rt.time().timeScale = 0.0f;  // game time: a pause holds it
  RunFor(s.rt, 3.0);
  EXPECT_FALSE(shown->activeSelf());
  s.rt.time().timeScale = 1.0f;
  RunFor(s.rt, 1.9);
  EXPECT_FALSE(shown->activeSelf());
  RunFor(s.rt, 0.2);
  EXPECT_TRUE(shown->activeSelf());
}

}  // namespace
}  // namespace dovra
