// The desktop's mouse wheel on the drone's zoom, in a level played as dovra-sim plays it.
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "game/battle/battle_session.h"
#include "game/drone/desktop_controls.h"
#include "game/drone/drone_camera_controller.h"
#include "game/level/game_manager.h"

namespace dovra {
namespace {

TEST(DesktopControls, TheWheelZoomsInAndOutOneStepAtATimeBetweenTheFirstAndLastStep) {
  battle::BattleSession s(0, 0, 7);
  ASSERT_TRUE(s.loaded());
  // The level has to get past its objective panel before the wheel is tried.
  s.Run(12);
  s.Step({{"click", "Canvas/ObjectivePanel/TopToContinue"}});
  s.Run(1.5);
  GameManager* gm = GameManager::Instance(s.rt());
  ASSERT_TRUE(gm && gm->TouchPanel);
  DroneCameraController& cam = *gm->TouchPanel;
  Input& in = s.rt().Get<Input>();
  auto glow = [&](int step) { return cam.ZoomGlowButton[step]->activeSelf(); };

  // (notches, step after them)
  const std::pair<float, int> wheel[] = {{1, 1}, {1, 2}, {1, 2}, {3, 2}, {-1, 1}, {-1, 0}, {-2, 0}, {0.5f, 1}};
  for (const auto& [notches, step] : wheel) {
    in.PushScroll(notches);
    s.Frame();
    EXPECT_EQ(cam.Counter, step) << notches;
    EXPECT_TRUE(glow(step)) << notches;
    for (int other = 0; other < DroneCameraController::kZoomSteps; ++other) {
      if (other == step) continue;
      EXPECT_FALSE(glow(other)) << notches << " step " << other;
    }
  }
  // The step changes at once but the field of view eases, so it is compared only after the zoom
  // has had time to finish. The last entry left step 1.
  s.Run(0.6);
  EXPECT_FLOAT_EQ(cam.MainCamera->fieldOfView, cam.ZoomValue[1]);

  // Paused, the wheel does nothing.
  gm->Button("Pause");
  // If the game were not paused, this notch would lead to step 2.
  in.PushScroll(1);
  s.Frame();
  EXPECT_EQ(cam.Counter, 1);
  EXPECT_EQ(s.failedExpectations(), 0);
}

}  // namespace
}  // namespace dovra
