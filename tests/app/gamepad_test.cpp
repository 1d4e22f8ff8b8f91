/*
 * Feeds SDL controller events to a Gamepad and reads the result back through the runtime's Input.
 * Values handed to OnAxis and OnButton show up in axes, keys and named buttons once a frame has
 * run, so each round is events, Frame, then checks. The static helpers StickValue and KeyForButton
 * are tested directly, without a runtime.
 */
#include "app/gamepad.h"

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/runtime/runtime.h"

namespace dovra::app {
namespace {

TEST(Gamepad, SticksHoldTheNamedAxesAndReleaseThemInTheDeadZone) {
  Runtime rt;
  Gamepad pad(rt);
  Input& in = rt.Get<Input>();
  pad.OnAxis(SDL_CONTROLLER_AXIS_LEFTY, -32768);  // pushed away: forward
  pad.OnAxis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
  // Half travel, so the expected value takes both the dead zone curve and the look scale into
  // account.
  pad.OnAxis(SDL_CONTROLLER_AXIS_RIGHTX, 16384);
  rt.Frame(0.02);
  EXPECT_FLOAT_EQ(in.GetAxis("Vertical"), 1.0f);
  EXPECT_FLOAT_EQ(in.GetAxis("Horizontal"), 1.0f);
  EXPECT_NEAR(in.GetAxis("Mouse X"), Gamepad::StickValue(16384) * Gamepad::kLookScale, 1e-6f);
  // About 0.06 of full travel. The stick must let go of the axis here, not hold it at zero, or the
  // key pressed next would have no effect.
  pad.OnAxis(SDL_CONTROLLER_AXIS_LEFTX, 2000);  // inside the dead zone
  EXPECT_FALSE(in.IsAxisHeld("Horizontal"));
  in.PushKey("A", true);
  rt.Frame(0.02);
  EXPECT_FLOAT_EQ(in.GetAxis("Horizontal"), -1.0f) << "the keyboard works again";
}

TEST(Gamepad, StickValuesStartFromZeroAtTheDeadZone) {
  EXPECT_FLOAT_EQ(Gamepad::StickValue(0), 0.0f);
  EXPECT_FLOAT_EQ(Gamepad::StickValue(static_cast<int>(0.1f * 32767)), 0.0f);
  EXPECT_FLOAT_EQ(Gamepad::StickValue(32767), 1.0f);
  EXPECT_FLOAT_EQ(Gamepad::StickValue(-32768), -1.0f);
  // Past the dead zone the value climbs in a straight line to 1. With a dead zone of 0.15, (0.575
  // - 0.15) / 0.85 = 0.5.
  EXPECT_NEAR(Gamepad::StickValue(static_cast<int>(0.575f * 32767)), 0.5f, 1e-3f);
}

TEST(Gamepad, ButtonsAndTriggersPressTheHelicoptersKeys) {
  Runtime rt;
  Gamepad pad(rt);
  Input& in = rt.Get<Input>();
  pad.OnButton(SDL_CONTROLLER_BUTTON_A, true);
  pad.OnButton(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
  pad.OnAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 30000);
  rt.Frame(0.02);
  EXPECT_TRUE(in.GetKey(KeyCode::G));
  EXPECT_TRUE(in.GetKeyDown(KeyCode::LeftBracket));
  EXPECT_TRUE(in.GetButton("Fire1"));
  // A trigger is an analogue axis that acts as a button, so a smaller pull that is still deep
  // enough keeps Fire1 held.
  pad.OnAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 20000);  // still pressed: no second press
  pad.OnButton(SDL_CONTROLLER_BUTTON_A, false);
  rt.Frame(0.02);
  EXPECT_TRUE(in.GetButton("Fire1"));
  EXPECT_FALSE(in.GetKey(KeyCode::G));
  pad.OnAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
  rt.Frame(0.02);
  EXPECT_FALSE(in.GetButton("Fire1"));
  EXPECT_EQ(Gamepad::KeyForButton(SDL_CONTROLLER_BUTTON_Y), KeyCode::E);
  EXPECT_EQ(Gamepad::KeyForButton(SDL_CONTROLLER_BUTTON_BACK), KeyCode::PageUp);
  EXPECT_EQ(Gamepad::KeyForButton(SDL_CONTROLLER_BUTTON_GUIDE), KeyCode::None);
}

}  // namespace
}  // namespace dovra::app
