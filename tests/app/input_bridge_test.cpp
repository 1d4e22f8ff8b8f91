/*
 * Builds SDL events by hand, passes them to an InputBridge and checks what the runtime makes of
 * them: clicks on the interface, touches, axes, scrolling, pausing and quitting. Handle takes the
 * window's height with the event because SDL counts rows from the top and the game from the
 * bottom. Input takes effect in the frame after the event, so the tests run Frame between Handle
 * and most checks. Window events for focus act at once.
 */
#include "app/input_bridge.h"

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/platform/device.h"
#include "engine/platform/screen.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/button.h"

namespace dovra::app {
namespace {

// SDL marks mouse events it makes up from touches with a special id in which; 0 stands for a real
// mouse.
SDL_Event MouseButton(bool down, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  e.button.which = 0;
  return e;
}

SDL_Event Window(Uint8 event, int w = 0, int h = 0) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = event;
  e.window.data1 = w;
  e.window.data2 = h;
  return e;
}

// SDL gives finger positions as fractions of the window, 0 to 1 from the top-left corner, unlike
// the pixels of mouse events.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

SDL_Event Key(bool down, SDL_Keycode k) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.sym = k;
  return e;
}

class InputBridgeTest : public ::testing::Test {
 protected:
  // Each test gets a new fixture object, so a banner closed in one test is open again in the next.
  // A failed load is fatal here and keeps the test body from running.
  void SetUp() override {
    ASSERT_TRUE(rt.LoadSceneFile(DOVRA_TEST_DIR "/fixtures/hud_scene.json"));
    rt.Frame(1.0 / 60);
  }
  // A left click in window coordinates (origin top-left), one frame down and one frame up.
  void Click(int x, int y, int windowHeight) {
    bridge.Handle(MouseButton(true, x, y), windowHeight);
    // The press gets a frame of its own, so the interface sees the pointer down before it sees it
    // released.
    rt.Frame(1.0 / 60);
    bridge.Handle(MouseButton(false, x, y), windowHeight);
    rt.Frame(1.0 / 60);
  }
  bool BannerShown() { return rt.Find("HUD/Banner")->activeSelf(); }

  // Declared before the bridge, which is built on it, and therefore destroyed after it.
  Runtime rt;
  InputBridge bridge{rt};
};

// The Close button covers x 100..300, y 100..200 from the bottom-left of a 1280x720 screen.
TEST_F(InputBridgeTest, AClickOnAPanelButtonRunsItsAction) {
  // Row 570 from the top is 150 from the bottom, the button's centre.
  Click(200, 720 - 150, 720);
  EXPECT_FALSE(BannerShown());
}

TEST_F(InputBridgeTest, WindowRowsCountFromTheTop) {
  // Row 150 from the top is y 570 from the bottom, far above the button's upper edge at 200.
  // Without the flip this click would close the banner.
  Click(200, 150, 720);  // the mirrored point lies above the button
  EXPECT_TRUE(BannerShown());
}

TEST_F(InputBridgeTest, TheInterfaceScalesWithTheWindow) {
  // Twice the size of 1280x720 in both directions, so the button's rectangle doubles too. The two
  // misses come first because a hit hides the banner for good.
  bridge.Handle(Window(SDL_WINDOWEVENT_SIZE_CHANGED, 2560, 1440), 1440);
  EXPECT_EQ(rt.Get<Screen>().width(), 2560);
  Click(200, 1440 - 150, 1440);  // on the button at 1280x720, below the doubled one
  Click(700, 1440 - 300, 1440);  // right of the doubled button (x 200..600, y 200..400)
  EXPECT_TRUE(BannerShown());
  Click(400, 1440 - 300, 1440);  // the doubled button's centre
  EXPECT_FALSE(BannerShown());
}

TEST_F(InputBridgeTest, AButtonLooksPressedWhileHeld) {
  Button* b = rt.Find("HUD/Close")->GetComponent<Button>();
  bridge.Handle(MouseButton(true, 200, 570), 720);
  rt.Frame(1.0 / 60);
  EXPECT_TRUE(b->pressed);
  bridge.Handle(MouseButton(false, 200, 570), 720);
  rt.Frame(1.0 / 60);
  EXPECT_FALSE(b->pressed);
}

// The flag holds back a new press but not the release of a press the game already has. Otherwise
// pointer 0 would stay down after the mouse went up over the overlay. The late release still
// completes the click, so the banner closes.
TEST_F(InputBridgeTest, MouseEventsHeldBackForTheOverlayStillReleaseAGamePress) {
  bridge.Handle(MouseButton(true, 200, 570), 720, /*mouseForGame=*/false);
  rt.Frame(1.0 / 60);
  EXPECT_FALSE(rt.Get<Input>().IsPointerDown(0));
  bridge.Handle(MouseButton(true, 200, 570), 720);
  rt.Frame(1.0 / 60);
  bridge.Handle(MouseButton(false, 200, 570), 720, /*mouseForGame=*/false);
  rt.Frame(1.0 / 60);
  EXPECT_FALSE(rt.Get<Input>().IsPointerDown(0));
  EXPECT_FALSE(BannerShown());
}

TEST_F(InputBridgeTest, FocusLossAndGainSendTheAppToTheBackgroundAndBack) {
  std::vector<bool> seen;
  rt.Get<Device>().onApplicationPause.Subscribe([&](Component*, const AppPauseArgs& a) { seen.push_back(a.paused); });
  bridge.Handle(Window(SDL_WINDOWEVENT_FOCUS_LOST), 720);
  // Minimising a window usually brings a focus loss as well, so the second event must not send a
  // second pause. The list of seen values ends up as one true and one false.
  bridge.Handle(Window(SDL_WINDOWEVENT_MINIMIZED), 720);  // already in the background
  EXPECT_TRUE(rt.Get<Device>().isPaused());
  bridge.Handle(Window(SDL_WINDOWEVENT_FOCUS_GAINED), 720);
  EXPECT_FALSE(rt.Get<Device>().isPaused());
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

// SDL's finger ids are arbitrary, so the bridge hands out its own from 1; pointer 0 is the mouse.
// On a 1280x720 screen the first finger lands at x 0.25 * 1280 = 320, y (1 - 0.5) * 720 = 360, and
// the second at y (1 - 0.25) * 720 = 540.
TEST_F(InputBridgeTest, FingersArePointersFromOneInTheOrderTheyTouch) {
  bridge.Handle(Finger(SDL_FINGERDOWN, 77, 0.25f, 0.5f), 720);
  bridge.Handle(Finger(SDL_FINGERDOWN, 12, 0.75f, 0.25f), 720);
  rt.Frame(1.0 / 60);
  const Input& in = rt.Get<Input>();
  ASSERT_EQ(in.touchCount(), 2);
  EXPECT_EQ(in.GetTouch(0).fingerId, 1);
  EXPECT_FLOAT_EQ(in.GetTouch(0).position.x, 320.0f);
  EXPECT_FLOAT_EQ(in.GetTouch(0).position.y, 360.0f);
  EXPECT_EQ(in.GetTouch(1).fingerId, 2);
  EXPECT_FLOAT_EQ(in.GetTouch(1).position.y, 540.0f);
  bridge.Handle(Finger(SDL_FINGERUP, 77, 0.25f, 0.5f), 720);
  // Finger 77 has given back id 1, so the new finger becomes pointer 1 while finger 12 keeps 2. Id
  // 3 stays unused.
  bridge.Handle(Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f), 720);  // takes the free id
  rt.Frame(1.0 / 60);
  EXPECT_TRUE(in.IsPointerDown(1));
  EXPECT_TRUE(in.IsPointerDown(2));
  EXPECT_FALSE(in.IsPointerDown(3));
}

TEST_F(InputBridgeTest, KeysDriveAxesAndTheWheelScrolls) {
  bridge.Handle(Key(true, SDLK_w), 720);
  bridge.Handle(Key(true, SDLK_LEFT), 720);
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.y = 2;
  bridge.Handle(wheel, 720);
  rt.Frame(1.0 / 60);
  const Input& in = rt.Get<Input>();
  EXPECT_FLOAT_EQ(in.GetAxis("Vertical"), 1.0f);
  EXPECT_FLOAT_EQ(in.GetAxis("Horizontal"), -1.0f);
  EXPECT_FLOAT_EQ(in.mouseScrollDelta().y, 2.0f);
  bridge.Handle(Key(false, SDLK_w), 720);
  rt.Frame(1.0 / 60);
  // The axis is back at zero one frame after the key goes up, with no gradual return.
  EXPECT_FLOAT_EQ(in.GetAxis("Vertical"), 0.0f);
}

// Keypad Enter acts as Return, and a key the game has no use for, such as Caps Lock, gives None.
TEST(KeyFromSdl, MapsTheGamesKeys) {
  const std::vector<std::pair<SDL_Keycode, KeyCode>> cases = {
      {SDLK_a, KeyCode::A},           {SDLK_z, KeyCode::Z},         {SDLK_0, KeyCode::Alpha0},
      {SDLK_9, KeyCode::Alpha9},      {SDLK_F1, KeyCode::F1},       {SDLK_F12, KeyCode::F12},
      {SDLK_ESCAPE, KeyCode::Escape}, {SDLK_SPACE, KeyCode::Space}, {SDLK_LCTRL, KeyCode::LeftControl},
      {SDLK_RIGHT, KeyCode::RightArrow}, {SDLK_KP_ENTER, KeyCode::Return}, {SDLK_CAPSLOCK, KeyCode::None},
  };
  for (const auto& [sdl, key] : cases) EXPECT_EQ(KeyFromSdl(sdl), key) << SDL_GetKeyName(sdl);
}

TEST(InputBridge, TheWindowClosingEndsTheGame) {
  Runtime rt;
  InputBridge bridge(rt);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  // Handle's result tells the caller whether to go on; false ends the game.
  EXPECT_FALSE(bridge.Handle(quit, 720));
}

}  // namespace
}  // namespace dovra::app
