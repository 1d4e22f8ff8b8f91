// The desktop controls end to end: SDL's events, through the input bridge, play the level the
// way the on-screen controls do (keyboard and mouse conventions; Escape is the phone's back).
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "app/game_session.h"
#include "app/input_bridge.h"
#include "engine/prefs/pref_store.h"
#include "engine/runtime/runtime.h"
#include "game/drone/controller_ui_handler.h"
#include "game/drone/drone_camera_controller.h"
#include "game/level/game_manager.h"

namespace dovra::app {
namespace {

namespace fs = std::filesystem;

// Hand-made SDL events go straight to the input bridge, without SDL's queue, and the game's own
// state is read back after the frame that follows each one. One session is led past its opening
// and then tried control by control, so state carries over from step to step. Each press is
// therefore paired with a release before the next control is tried.
SDL_Event Key(bool down, SDL_Keycode k) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.sym = k;
  return e;
}

SDL_Event RightButton(bool down) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = SDL_BUTTON_RIGHT;
  e.button.x = 640;
  e.button.y = 360;
  return e;
}

SDL_Event Wheel(int notches) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = notches;
  // Both the whole and the precise amount are filled in, so the notch count is the same whichever
  // one is read.
  e.wheel.preciseY = static_cast<float>(notches);
  return e;
}

TEST(DesktopControls, KeysAndMousePlayTheLevelAsTheOnScreenControlsDo) {
  const fs::path prefs = fs::temp_directory_path() / ("dovra_desktop_controls_" + std::to_string(::getpid()) + ".db");
  // A file left by an earlier process with the same id would otherwise bring in old preferences.
  fs::remove(prefs);
  Options o;
  o.mode = 0;
  o.level = 0;
  o.prefs = prefs.string();
  {
    // The inner scope destroys the bridge and then the session before the preference file is
    // removed.
    GameSession session(o);
    ASSERT_TRUE(session.ok()) << session.error();
    Runtime& rt = session.rt();
    rt.log().SetConsoleEnabled(false);
    // These flags mark a returning player and must be stored before the scene opens.
    rt.prefs().SetInt("CompletedTutorial", 1);
    rt.prefs().SetInt("DroneShow", 1);
    ASSERT_TRUE(session.OpenFirstScene()) << session.error();
    InputBridge bridge(rt);
    auto frames = [&](int n) {
      for (int i = 0; i < n; ++i) rt.Frame(1.0 / 60);
    };
    auto send = [&](const SDL_Event& e) {
      // The bridge must report the event as handled, and one frame then lets the game act on it
      // before the checks.
      EXPECT_TRUE(bridge.Handle(e, 720));
      frames(1);
    };
    // This is 12 seconds of game time in fixed steps, run without waiting; the 90 frames after the
    // continue call add another 1.5 seconds.
    frames(12 * 60);
    GameManager* gm = GameManager::Instance(rt);
    ASSERT_TRUE(gm);
    gm->TopToContinueBtn();
    frames(90);
    Controller_UI_Handler* ui = Controller_UI_Handler::Instance(rt);
    ASSERT_TRUE(ui && gm->TouchPanel);

    send(RightButton(true));
    EXPECT_TRUE(ui->IsGunFire) << "the right button holds the gun's fire";
    send(RightButton(false));
    EXPECT_FALSE(ui->IsGunFire);
    send(Key(true, SDLK_SPACE));
    EXPECT_TRUE(ui->IsGunFire) << "Space holds the gun's fire";
    send(Key(false, SDLK_SPACE));
    EXPECT_FALSE(ui->IsGunFire);

    send(Key(true, SDLK_3));
    send(Key(false, SDLK_3));
    // Weapons count from zero, so key 3 gives index 2 and key 1 gives index 0.
    EXPECT_EQ(ui->WeaponIndex, 2) << "3 chooses the third weapon";
    send(Key(true, SDLK_1));
    send(Key(false, SDLK_1));
    EXPECT_EQ(ui->WeaponIndex, 0);

    send(Wheel(1));
    EXPECT_EQ(gm->TouchPanel->Counter, 1) << "the wheel zooms in";
    send(Wheel(-1));
    EXPECT_EQ(gm->TouchPanel->Counter, 0) << "and out";

    send(Key(true, SDLK_ESCAPE));
    // Frames still run while the time scale is 0, which is how the back key can be handled during
    // the pause.
    EXPECT_EQ(rt.time().timeScale, 0.0f) << "Escape pauses";
    EXPECT_TRUE(gm->PausedPanel->activeInHierarchy());
    send(Key(false, SDLK_ESCAPE));
    send(Key(true, SDLK_AC_BACK));  // a phone's back key
    EXPECT_EQ(rt.time().timeScale, 1.0f) << "back resumes";
    EXPECT_FALSE(gm->PausedPanel->activeInHierarchy());
    send(Key(false, SDLK_AC_BACK));
  }
  fs::remove(prefs);
}

}  // namespace
}  // namespace dovra::app
