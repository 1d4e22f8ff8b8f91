// The desktop game's test-ad screen, in the real window under SDL's offscreen driver: the
// level's ammunition pop-up asks for a rewarded ad through a scripted tap, and the panel's
// own buttons close it or earn its reward. Play comes back either way.
#include "app/ad_screen.h"

#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>

#include "app/game_session.h"
#include "child_report.h"
#include "app/input_bridge.h"
#include "app/window_app.h"
#include "engine/scene/game_object.h"
#include "engine/ui/ui_system.h"
#include "game/level/game_manager.h"
#include "game/weapons/weapon_launcher.h"

namespace dovra::app {
namespace {

namespace fs = std::filesystem;

constexpr const char* kGun = "Levels_Manager/PlayerDrone/CameraRig/DroneCamera/Weapons/Gun";
constexpr const char* kAdButton = "Canvas/AmmoRefillPopUp/AdButton";
// Late enough for the ad manager's ad-break wait before a rewarded ad shows.
constexpr double kAdIsUp = 9.0;

class AdScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(fs::path(DOVRA_CONTENT_DIR) / "scenes/GamePlayScene.json")) GTEST_SKIP() << "no gameplay scene";
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    dir = fs::temp_directory_path() / ("dovra_ad_screen_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
    options.scene = "GamePlayScene";
    options.mode = 0;
    options.level = 0;
    options.prefs = (dir / "prefs.db").string();
  }
  void TearDown() override {
    session.reset();
    if (!dir.empty()) fs::remove_all(dir);
  }

  // A level in play with an empty gun and the ammunition pop-up open (the game paused).
  void OpenLevelWithAmmoPopUp() {
    session = std::make_unique<GameSession>(options);
    EXPECT_TRUE(session->ok()) << session->error();
    Runtime& rt = session->rt();
    rt.log().SetConsoleEnabled(false);
    rt.prefs().SetInt("CompletedTutorial", 1);
    rt.prefs().SetInt("DroneShow", 1);
    EXPECT_TRUE(session->OpenFirstScene()) << session->error();
    for (int i = 0; i < 10 * 60; ++i) rt.Frame(1.0 / 60);
    GameManager::Instance(rt)->TopToContinueBtn();
    for (int i = 0; i < 2 * 60; ++i) rt.Frame(1.0 / 60);
    Gun().Ammo = 0;
    GameManager::Instance(rt)->AmmoRefillPopUpPanel();
    rt.Frame(1.0 / 60);
  }

  WeaponLauncher& Gun() { return *session->rt().Find(kGun)->GetComponent<WeaponLauncher>(); }

  // Window pixel (origin top-left) of the middle of an interface object.
  Options::Tap TapOn(const char* path, double at) {
    Runtime& rt = session->rt();
    const Rect r = rt.Get<UiSystem>().ScreenRect(*rt.Find(path));
    return {static_cast<int>(r.center().x), options.height - static_cast<int>(r.center().y), at};
  }
  static Options::Tap TapOn(const Rect& r, double at) {
    return {static_cast<int>(r.center().x), static_cast<int>(r.center().y), at};
  }

  // What the game shows once the window has played.
  struct After {
    std::string adFormat;
    float timeScale = -1;
    bool hud = false;
    int ammo = -1;
  };

  // Opens the window on the running session and plays it with `o`, in a child process: the GL
  // driver keeps blocks until its process ends, which the sanitizers' leak check would report.
  // The child reports what the game shows afterwards.
  std::optional<After> Play(const Options& o) {
    const std::optional<std::string> report = testing::ChildReport([&] {
      WindowApp app(*session, o);
      std::string why;
      std::ostringstream out;
      if (app.Open(&why)) {
        app.Run();
        Runtime& rt = session->rt();
        out << AdScreen(rt).Format() << "\n"
            << rt.time().timeScale << "\n"
            << GameManager::Instance(rt)->HUD_Canvas->activeInHierarchy() << "\n"
            << Gun().Ammo << "\n";
      } else {
        out << "no window: " << why << "\n";
      }
      return out.str();
    });
    if (!report) return std::nullopt;
    const std::string& text = *report;
    std::istringstream in(text);
    After a;
    std::string ts, hud, ammo;
    if (!std::getline(in, a.adFormat) || !std::getline(in, ts) || !std::getline(in, hud) || !std::getline(in, ammo)) {
      ADD_FAILURE() << "the game's window did not play: " << text;
      return std::nullopt;
    }
    a.timeScale = std::stof(ts);
    a.hud = hud == "1";
    a.ammo = std::stoi(ammo);
    return a;
  }

  fs::path dir;
  Options options;
  std::unique_ptr<GameSession> session;
};

TEST_F(AdScreenTest, ARewardedAdIsALabelledPanelWithCloseAndEarnRewardButtons) {
  OpenLevelWithAmmoPopUp();
  Options o = options;
  o.taps = {TapOn(kAdButton, 0.2)};
  o.screenshot = (dir / "ad.png").string();
  o.after = kAdIsUp;
  const auto after = Play(o);
  ASSERT_TRUE(after);
  ASSERT_EQ(after->adFormat, "rewarded");
  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load(o.screenshot.c_str(), &w, &h, &n, 4);
  ASSERT_TRUE(px);
  auto at = [&](Vec2 p) {
    const unsigned char* c = &px[(static_cast<size_t>(p.y) * w + static_cast<size_t>(p.x)) * 4];
    return Vec3(c[0], c[1], c[2]) / 255.0f;
  };
  const AdScreenLayout l = AdScreenLayout::For(w, h, true);
  const Vec3 backdrop = at(Vec2(40, h * 0.8f)), reward = at(l.reward->min + Vec2(6)), close = at(l.close.min + Vec2(6));
  EXPECT_NEAR(backdrop.z, 0.16f, 0.03f) << "the panel covers the game";
  EXPECT_GT(reward.y, reward.x + 0.3f) << "the green Earn reward button";
  EXPECT_NEAR(close.x, 0.30f, 0.03f) << "the Close button";
  int label = 0;  // the yellow "TEST AD" letters
  for (int y = static_cast<int>(h * 0.25f); y < static_cast<int>(h * 0.39f); ++y)
    for (int x = w / 4; x < w * 3 / 4; ++x) {
      const Vec3 c = at(Vec2(x, y));
      label += c.x > 0.8f && c.y > 0.6f && c.z < 0.4f ? 1 : 0;
    }
  EXPECT_GT(label, 2000);
  stbi_image_free(px);
}

TEST_F(AdScreenTest, ClosingARewardedAdBeforeItsRewardGivesPlayBackWithoutTheRefill) {
  OpenLevelWithAmmoPopUp();
  Options o = options;
  const AdScreenLayout l = AdScreenLayout::For(o.width, o.height, true);
  o.taps = {TapOn(kAdButton, 0.2), TapOn(l.close, kAdIsUp)};
  o.seconds = kAdIsUp + 0.5;
  const auto after = Play(o);
  ASSERT_TRUE(after);
  EXPECT_EQ(after->adFormat, "");
  EXPECT_EQ(after->timeScale, 1.0f);
  EXPECT_TRUE(after->hud);
  EXPECT_EQ(after->ammo, 0);
}

TEST_F(AdScreenTest, EarningTheRewardRefillsTheGunAndClosingGoesBackToPlay) {
  OpenLevelWithAmmoPopUp();
  Options o = options;
  const AdScreenLayout l = AdScreenLayout::For(o.width, o.height, true);
  o.taps = {TapOn(kAdButton, 0.2), TapOn(*l.reward, kAdIsUp), TapOn(l.close, kAdIsUp + 0.3)};
  o.seconds = kAdIsUp + 0.8;
  const auto after = Play(o);
  ASSERT_TRUE(after);
  EXPECT_EQ(after->adFormat, "");
  EXPECT_EQ(after->timeScale, 1.0f);
  EXPECT_TRUE(after->hud);
  EXPECT_GT(after->ammo, 0);
}

// The window losing its focus and getting it back is the phone's leave and return: the
// app-open ad comes up as the test-ad panel, the frame after the focus comes back, and its
// Close button dismisses it.
TEST_F(AdScreenTest, LeavingTheWindowAndComingBackShowsTheAppOpenTestAdUntilItIsClosed) {
  session = std::make_unique<GameSession>(options);
  ASSERT_TRUE(session->ok()) << session->error();
  Runtime& rt = session->rt();
  rt.log().SetConsoleEnabled(false);
  ASSERT_TRUE(session->OpenFirstScene()) << session->error();
  for (int i = 0; i < 10 * 60; ++i) rt.Frame(1.0 / 60);
  AdScreen screen(rt);
  InputBridge bridge(rt);
  auto window = [](Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    return e;
  };
  bridge.Handle(window(SDL_WINDOWEVENT_MINIMIZED), 720);
  rt.Frame(1.0 / 60);
  bridge.Handle(window(SDL_WINDOWEVENT_RESTORED), 720);
  EXPECT_EQ(screen.Format(), "") << "handed to the next frame";
  rt.Frame(1.0 / 60);
  ASSERT_EQ(screen.Format(), "app_open");
  const AdScreenLayout l = AdScreenLayout::For(1280, 720, false);
  auto press = [&](bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<int>(l.close.center().x);
    e.button.y = static_cast<int>(l.close.center().y);
    return e;
  };
  EXPECT_TRUE(screen.Handle(press(true), 1280, 720));
  EXPECT_TRUE(screen.Handle(press(false), 1280, 720));
  rt.Frame(1.0 / 60);
  EXPECT_EQ(screen.Format(), "");
}

}  // namespace
}  // namespace dovra::app
