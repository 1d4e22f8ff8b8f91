/*
 * Checks the chase and cockpit cameras, the switcher that keeps one camera on, and two screen
 * helpers: the frame-time display and the game-over watcher. Each test builds only the objects it
 * needs, feeds input or changes a field, steps the runtime and compares the result with values
 * worked out by hand. The watcher also drives the switcher, moving it to another camera when the
 * player is gone.
 */
#include "game/heli/heli_cameras.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_listener.h"
#include "engine/platform/device.h"
#include "engine/render/camera.h"
#include "engine/ui/gui.h"
#include "engine/ui/text.h"
#include "game/heli/camera_manager.h"
#include "game/heli/heli_game_screens.h"
#include "tests/game/heli/heli_test_support.h"

namespace dovra {
namespace {

using testing::Frames;
using testing::HeliRuntimeDef;

TEST(HeliChaseCam, WithoutATargetAndWithoutNameLookupItNeverMoves) {
  Runtime rt(HeliRuntimeDef());
  rt.CreateObject("PlayerHeli")->transform().SetLocalPosition(Vec3(10, 5, 10));
  GameObject* cam = rt.CreateObject("Cam");
  cam->transform().SetLocalPosition(Vec3(1, 2, 3));
  auto* chase = cam->AddComponent<Vr_ThirdPersonCam>();
  chase->Gameobjname = "PlayerHeli";  // not looked up: findbyname is off
  Frames(rt, 50);
  EXPECT_EQ(cam->transform().position(), Vec3(1, 2, 3));
  // The identity rotation, so the camera has not turned either.
  EXPECT_EQ(cam->transform().rotation(), Quat(1, 0, 0, 0));
  // The flag takes effect while running: the lookup happens within the next frame and fills
  // Target.
  chase->findbyname = true;
  Frames(rt, 1);
  EXPECT_NE(cam->transform().position(), Vec3(1, 2, 3));
  EXPECT_EQ(chase->Target->name, "PlayerHeli");
}

TEST(HeliChaseCam, OneStepDampsYawPositionAndHeightTowardTheTarget) {
  Runtime rt(HeliRuntimeDef());
  GameObject* target = rt.CreateObject("Target");
  target->transform().SetLocalPosition(Vec3(0, 20, 0));
  target->transform().SetLocalEulerAngles(Vec3(0, 90, 0));
  GameObject* cam = rt.CreateObject("Cam");
  cam->transform().SetLocalPosition(Vec3(0, 0, -10));
  auto* chase = cam->AddComponent<Vr_ThirdPersonCam>();
  chase->Target = target;
  chase->FollowSpeed = 10.0f;  // 0.2 of the way per step
  Frames(rt, 1);
  const float dt = 0.02f;
  // The camera's yaw starts at 0 and covers the fraction RotationDamping * dt of the way to the
  // target's 90 degrees.
  const float yaw = 0.0f + 90.0f * (chase->RotationDamping * dt);
  // The goal lies behind the target along the camera's new, partly turned yaw, not along the
  // target's own.
  const Vec3 goal = Vec3(0, 20, 0) - (EulerToQuat(Vec3(0, yaw, 0)) * kForward) * chase->DistanceFromTarget;
  const Vec3 p = cam->transform().position();
  // From x = 0 and z = -10 the camera covers 0.2 of the way to the goal on each axis.
  EXPECT_NEAR(p.x, goal.x * 0.2f, 1e-4f);
  EXPECT_NEAR(p.z, -10.0f + (goal.z + 10.0f) * 0.2f, 1e-4f);
  // Height has its own damping and ignores FollowSpeed; it heads for HeightFromTarget above the
  // target's 20.
  EXPECT_NEAR(p.y, 0.0f + (20.0f + chase->HeightFromTarget) * (chase->HeightDamping * dt), 1e-4f);
  // The view points at the target from the new position, so aiming has to follow the move.
  EXPECT_NEAR(AngleBetween(cam->transform().forward(), glm::normalize(Vec3(0, 20, 0) - p)), 0.0f, 0.01f);
}

TEST(HeliCockpitCam, MouseTurnsTheViewWithinItsClamp) {
  Runtime rt(HeliRuntimeDef());
  GameObject* heli = rt.CreateObject("Heli");
  GameObject* cam = rt.CreateObject("Cockpit", &heli->transform());
  auto* fps = cam->AddComponent<VrHeli_FpsCamera>();
  fps->Target = heli;
  // The held axis adds 25 on each frame: 25, 50, then 75, which is cut to the clamp of 60.
  rt.Get<Input>().HoldAxis("Mouse X", 25.0f);
  Frames(rt, 2);
  EXPECT_FLOAT_EQ(fps->mouseX, 50.0f);
  Frames(rt, 1);
  EXPECT_FLOAT_EQ(fps->mouseX, fps->mouseXclamp);
  EXPECT_NEAR(cam->transform().localEulerAngles().y, 60.0f, 1e-3f);
}

struct SwitcherScene {
  Runtime rt{HeliRuntimeDef()};
  VrCameraManager* cams = nullptr;
  SwitcherScene() {
    GameObject* holder = rt.CreateObject("CameraManager");
    // Off while the list is filled, so the manager starts with its three cameras in place.
    holder->SetActive(false);
    cams = holder->AddComponent<VrCameraManager>();
    for (int i = 0; i < 3; ++i) {
      GameObject* c = rt.CreateObject("Cam" + std::to_string(i));
      c->AddComponent<Camera>();
      c->AddComponent<AudioListener>();
      cams->_Camera.emplace_back(c);
    }
    holder->SetActive(true);
  }
  // Returns the index of the enabled camera, or -1 if none is on. It also checks that each
  // listener follows its camera and that no second camera is on.
  int Shown() {
    int shown = -1;
    for (size_t i = 0; i < cams->_Camera.size(); ++i) {
      const bool on = cams->_Camera[i]->GetComponent<Camera>()->enabled();
      EXPECT_EQ(on, cams->_Camera[i]->GetComponent<AudioListener>()->enabled());
      if (on) {
        EXPECT_EQ(shown, -1) << "one camera at a time";
        shown = static_cast<int>(i);
      }
    }
    return shown;
  }
  void Press() {
    rt.Get<Input>().PushKey("PageUp", true);
    Frames(rt, 1);
    // Released for a frame, so the next Press counts as a new key press.
    rt.Get<Input>().PushKey("PageUp", false);
    Frames(rt, 1);
  }
};

TEST(HeliCameraSwitcher, PageUpCyclesThroughTheCamerasUnlessHalted) {
  SwitcherScene s;
  Frames(s.rt, 1);
  std::vector<int> shown{s.Shown()};
  for (int i = 0; i < 4; ++i) {
    s.Press();
    shown.push_back(s.Shown());
  }
  // The start, then four presses; the third wraps from the last camera to the first.
  EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 0, 1}));
  s.cams->Halt = true;
  s.Press();
  EXPECT_EQ(s.Shown(), 1);
  EXPECT_EQ(s.cams->lastcamindex, 1);
}

TEST(HeliScreens, FrameTimeBoxAndOneButtonPerQualityLevel) {
  Runtime rt(HeliRuntimeDef());
  auto* fm = rt.CreateObject("FrameTime")->AddComponent<VrGameManager>();
  // Equal frames of 0.025 s give a steady 25.0 ms, and 1 / 0.025 = 40 fps.
  for (int i = 0; i < 200; ++i) rt.Frame(0.025);
  EXPECT_NEAR(fm->deltatime, 0.025f, 1e-5f);
  EXPECT_EQ(fm->FrameTimeText(), "25.0 ms (40 fps)");
  const auto& cmds = rt.Get<Gui>().commands();
  const auto& names = rt.Get<Device>().qualityNames();
  // One box and one button per level even after 200 frames, so the list does not grow from frame
  // to frame.
  ASSERT_EQ(cmds.size(), names.size() + 1);
  EXPECT_EQ(cmds[0].kind, GuiCommand::Box);
  EXPECT_EQ(cmds[0].rect, (GuiRect{150, 0, 200, 32}));
  for (size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(cmds[i + 1].kind, GuiCommand::Button);
    EXPECT_EQ(cmds[i + 1].text, names[i]);
    // The box covers y from 0 to 32, so the buttons must start at its lower edge or below.
    EXPECT_GE(cmds[i + 1].rect.y, 32.0f);
  }
}

TEST(HeliScreens, GameOverShowsWhenThePlayerIsGoneAndRReloadsTheDemo) {
  Runtime rt(HeliRuntimeDef());
  GameObject* player = rt.CreateObject("PlayerHeli");
  player->tag = "Player";
  auto* text = rt.CreateObject("ReloadText")->AddComponent<Text>();
  GameObject* cm = rt.CreateObject("CameraManager");
  auto* cams = cm->AddComponent<VrCameraManager>();
  GameObject* w = rt.CreateObject("Watcher");
  w->SetActive(false);
  auto* watcher = w->AddComponent<VrReloadScene>();
  watcher->ReloadText = text;
  watcher->cam_manager = cams;
  w->SetActive(true);
  Frames(rt, 3);
  // The watcher was never given the player; it found the tagged object itself.
  EXPECT_EQ(watcher->Player.get(), player);
  EXPECT_EQ(text->text, "");
  // A known start, so the move to camera 1 on game over can be seen.
  cams->currentcam = 0;
  player->SetActive(false);
  Frames(rt, 1);
  EXPECT_EQ(text->text, "GameOver Press R to Reload Scene");
  EXPECT_EQ(cams->currentcam, 1);
  rt.Get<Input>().PushKey("R", true);
  Frames(rt, 3);
  EXPECT_EQ(rt.activeSceneName(), "ZidoziVO");
}

TEST(HeliScreens, AMenuButtonOpensTheDemoThroughAWatcherWithoutAPlayer) {
  Runtime rt(HeliRuntimeDef());
  auto* watcher = rt.CreateObject("DemoButtonTarget")->AddComponent<VrReloadScene>();
  Frames(rt, 3);
  // With no player from the start, the watcher must not load anything by itself.
  EXPECT_EQ(rt.activeSceneName(), "");
  // Looks the method up by name in the registry and calls it with an empty argument, instead of
  // calling it directly.
  const OpInfo* op = rt.registry().Find("VrReloadScene")->FindOp("LoadDemoScene");
  ASSERT_NE(op, nullptr);
  op->call(*watcher, Json());
  Frames(rt, 3);
  EXPECT_EQ(rt.activeSceneName(), "ZidoziVO");
}

}  // namespace
}  // namespace dovra
