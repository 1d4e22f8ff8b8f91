/*
 * Checks the cut-scene from activation to its end: it shows one drone model, hides the level's
 * camera, controls, objective and HUD, and after 7.2 s turns itself off and brings back all of
 * these but the controls. CutSceneScene prepares a started level with the cut-scene still
 * inactive; activating its object begins the sequence.
 */
#include "game/level/game_cut_scene.h"

#include <gtest/gtest.h>

#include "game/level/pref_keys.h"
#include "level_test_scene.h"

namespace dovra {
namespace {

using testing::LevelTestScene;
using testing::MakeInactive;
using testing::RunFor;

struct CutSceneScene : LevelTestScene {
  GameCutScene* cut = nullptr;
  GameObject* hud = nullptr;
  GameObject* camera = nullptr;
  GameObject* controls = nullptr;
  GameObject* objective = nullptr;
  GameObject* fade = nullptr;
  std::vector<GameObject*> models;
  CutSceneScene() {
    AddController();
    hud = rt.CreateObject("HUD_Canvas");
    gm->HUD_Canvas = hud;
    camera = rt.CreateObject("DroneCamera");
    controls = rt.CreateObject("Controls");
    objective = rt.CreateObject("Objective");
    fade = MakeInactive(rt, "Fade");
    GameObject* holder = MakeInactive(rt, "DroneShowCutScene");
    cut = holder->AddComponent<GameCutScene>();
    cut->DroneCamera = camera;
    cut->UI_Intractable = controls;
    cut->Objective = objective;
    cut->FadeScreen = fade;
    for (int i = 0; i < 3; ++i) {
      models.push_back(MakeInactive(rt, "Drone" + std::to_string(i), &holder->transform()));
      cut->Drone.push_back(models.back());
    }
    // The controller starts here while the cut-scene's holder is inactive, so the sequence has not
    // begun.
    rt.Frame(0.02);
    hud->SetActive(true);  // the controller's start hid it; the level shows it again
  }
};

TEST(GameCutScene, ShowsTheStoredDroneForSevenPointTwoSecondsThenRestoresTheLevel) {
  struct Case {
    bool stored;
    int index;
    int shown;
  };
  // With index 2 stored the third model is shown; with nothing stored, the first. Each case has
  // its own scene, so no stored value carries over.
  for (const Case c : {Case{true, 2, 2}, Case{false, 0, 0}}) {
    SCOPED_TRACE(c.shown);
    CutSceneScene s;
    if (c.stored) s.rt.prefs().SetInt(prefs::kDroneIndex, c.index);
    s.cut->gameObject().SetActive(true);
    // Checked before a frame runs: activation alone has to switch the objects.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(s.models[size_t(i)]->activeSelf(), i == c.shown);
    EXPECT_FALSE(s.camera->activeSelf());
    EXPECT_FALSE(s.controls->activeSelf());
    EXPECT_FALSE(s.objective->activeSelf());
    EXPECT_FALSE(s.hud->activeSelf());
    RunFor(s.rt, 7.1);
    EXPECT_TRUE(s.cut->gameObject().activeSelf());
    // 7.1 s and then 7.3 s bracket the end at 7.2 s.
    RunFor(s.rt, 0.2);
    EXPECT_FALSE(s.cut->gameObject().activeSelf());
    EXPECT_TRUE(s.camera->activeSelf());
    EXPECT_TRUE(s.objective->activeSelf());
    EXPECT_TRUE(s.fade->activeSelf());
    EXPECT_TRUE(s.hud->activeSelf());
    EXPECT_FALSE(s.controls->activeSelf());  // the controller brings the controls back at play start
  }
}

}  // namespace
}  // namespace dovra
