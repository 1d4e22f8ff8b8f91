// The desktop game's banner boxes, in the real window under SDL's offscreen driver: the direct
// network's full-width banner at the top or the bottom of a level in play, and the mediation
// MREC of the level-failed panel, are drawn as labelled boxes at their anchors, and the level's
// controls move clear of them instead of lying under them. The layout's rules are checked
// without a window too.
#include "app/banner_overlay.h"

#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "app/game_session.h"
#include "child_report.h"
#include "app/window_app.h"
#include "engine/platform/screen.h"
#include "engine/scene/game_object.h"
#include "engine/ui/ui_system.h"
#include "game/ads/ad_manager_mediation.h"
#include "game/level/game_manager.h"
#include "sdk/service_hub.h"

namespace dovra::app {
namespace {

namespace fs = std::filesystem;

ads::AdViewOnScreen View(ads::ViewAnchor anchor, int w, int h, bool fullWidth = false) {
  ads::AdViewOnScreen v;
  v.sdk = "direct";
  v.format = "banner";
  v.unit = "u";
  v.anchor = anchor;
  v.widthDp = w;
  v.heightDp = h;
  v.fullWidth = fullWidth;
  v.loaded = v.shown = true;
  return v;
}

Rect Box(float x0, float y0, float x1, float y1) { return Rect{Vec2(x0, y0), Vec2(x1, y1)}; }

TEST(BannerLayout, AnEdgeBoxFreesItsStripOnlyWhenItWouldCoverAControlAndACentredBoxShrinks) {
  // A fake interface: one control 100 px below the top edge, one at the bottom right; a free
  // strip pushes them inwards by its height.
  auto controls = [](float top, float bottom) {
    return std::vector<Rect>{Box(1100, 620 - top, 1260, 700 - top), Box(1100, 20 + bottom, 1260, 200 + bottom),
                             Box(0, 0, 1280, 720)};  // a full-screen tap area is not counted
  };
  struct Case {
    const char* name;
    ads::AdViewOnScreen view;
    float top, bottom;
    Rect box;
  } cases[] = {
      {"a centred top banner clear of the controls", View(ads::ViewAnchor::TopCenter, 320, 50), 0, 0, Box(480, 670, 800, 720)},
      {"a full-width top banner over a control", View(ads::ViewAnchor::TopCenter, 0, 90, true), 90, 0, Box(0, 630, 1280, 720)},
      {"a bottom-left rectangle clear of them", View(ads::ViewAnchor::BottomLeft, 300, 250), 0, 0, Box(0, 0, 300, 250)},
      {"a bottom-right rectangle over a control", View(ads::ViewAnchor::BottomRight, 300, 250), 0, 250, Box(980, 0, 1280, 250)},
      {"a centred rectangle over a control shrinks", View(ads::ViewAnchor::Center, 1200, 700), 0, 0, Box(190, 97.5f, 1090, 622.5f)},
  };
  for (const Case& c : cases) {
    const BannerLayout l = BannerLayout::For(1280, 720, {c.view}, controls);
    ASSERT_EQ(l.boxes.size(), 1u) << c.name;
    EXPECT_EQ(l.insetTop, c.top) << c.name;
    EXPECT_EQ(l.insetBottom, c.bottom) << c.name;
    EXPECT_NEAR(l.boxes[0].rect.min.x, c.box.min.x, 0.5f) << c.name;
    EXPECT_NEAR(l.boxes[0].rect.min.y, c.box.min.y, 0.5f) << c.name;
    EXPECT_NEAR(l.boxes[0].rect.max.x, c.box.max.x, 0.5f) << c.name;
    EXPECT_NEAR(l.boxes[0].rect.max.y, c.box.max.y, 0.5f) << c.name;
    for (const Rect& r : controls(l.insetTop, l.insetBottom)) {
      if (r.width() < 1280) {
        EXPECT_FALSE(Overlaps(l.boxes[0].rect, r)) << c.name;
      }
    }
  }
  ads::AdViewOnScreen hidden = View(ads::ViewAnchor::TopCenter, 320, 50);
  hidden.shown = false;
  EXPECT_TRUE(BannerLayout::For(1280, 720, {hidden}, controls).boxes.empty()) << "a hidden view is not drawn";
  EXPECT_EQ(PlaceBanner(View(ads::ViewAnchor::TopCenter, 320, 50), 2560, 1440).rect, Box(960, 1340, 1600, 1440))
      << "sizes follow the window";
}

// The level's controls, and its health bar, which a box must not hide either.
constexpr const char* kControls[] = {"Canvas/HUD/HealthBarBack","Canvas/IntractableUI/WeaponPanel/FireButton",    "Canvas/IntractableUI/WeaponPanel/LaunchButton",
                                     "Canvas/IntractableUI/WeaponPanel/WeaponButton0", "Canvas/IntractableUI/WeaponPanel/WeaponButton2",
                                     "Canvas/IntractableUI/WeaponPanel/WeaponButton4", "Canvas/HUD/PauseButton",
                                     "Canvas/FailedPanel/RetryButton",                 "Canvas/FailedPanel/HomeButton"};

class BannerScreenshot : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(fs::path(DOVRA_CONTENT_DIR) / "scenes/GamePlayScene.json")) GTEST_SKIP() << "no gameplay scene";
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    dir = fs::temp_directory_path() / ("dovra_banner_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
    options.scene = "GamePlayScene";
    options.mode = 0;
    options.level = 0;
    options.prefs = (dir / "prefs.db").string();
    options.services = (dir / "services.json").string();
  }
  void TearDown() override {
    session.reset();
    if (!dir.empty()) fs::remove_all(dir);
  }

  // A level in play; with the direct network first its adaptive banner is loaded and on
  // screen, at `position`.
  void OpenLevel(bool directFirst, direct::AdPosition position) {
    std::ofstream(dir / "services.json") << (directFirst ? R"({"cloud": {"values": {"Is_Show_Direct_First": true}}})" : "{}");
    session = std::make_unique<GameSession>(options);
    ASSERT_TRUE(session->ok()) << session->error();
    Runtime& rt = session->rt();
    rt.log().SetConsoleEnabled(false);
    rt.prefs().SetInt("CompletedTutorial", 1);
    rt.prefs().SetInt("DroneShow", 1);
    ASSERT_TRUE(session->OpenFirstScene()) << session->error();
    AdManagerMediation* ads = AdManagerMediation::Instance(rt);
    if (directFirst && position != ads->AdeptiveBannerPosition) {  // another anchor: a new view there
      ads->AdeptivebannerView->Destroy();
      ads->AdeptivebannerView.reset();
      ads->AdeptiveBannerPosition = position;
      ads->RequestAdeptiveBanner();
    }
    for (int i = 0; i < 10 * 60; ++i) rt.Frame(1.0 / 60);
    GameManager::Instance(rt)->TopToContinueBtn();
    for (int i = 0; i < 2 * 60; ++i) rt.Frame(1.0 / 60);
    rt.Find(kControls[0])->SetActive(true);  // the fire button shows while a weapon is held
  }

  // What the window showed: the banner boxes and controls (screen pixels, origin bottom-left)
  // and the interface's free strips, reported by a child process that plays the window (the
  // GL driver keeps blocks until its process ends, which the leak check would report).
  struct Shown {
    std::vector<Rect> boxes;
    std::vector<std::pair<std::string, Rect>> controls;
    float top = 0, bottom = 0;
    int clicks = 0;  // the ads' clicked notifications the manager logged
  };
  std::optional<Shown> Play(const Options& o) {
    const std::optional<std::string> report = testing::ChildReport([&] {
      WindowApp app(*session, o);
      std::string why;
      std::ostringstream out;
      int clicks = 0;
      session->rt().log().AddSink([&clicks](LogLevel, const std::string& line) {
        clicks += line.rfind("Banner ad clicked: ", 0) == 0 || line.rfind("[MEDIATION][MREC] Clicked: ", 0) == 0 ||
                  line == "Banner view was clicked.";
      });
      if (app.Open(&why)) {
        app.Run();
        Runtime& rt = session->rt();
        const Screen& screen = rt.Get<Screen>();
        out << "clicks " << clicks << "\n";
        auto put = [&](const std::string& what, const Rect& r) {
          out << what << " " << r.min.x << " " << r.min.y << " " << r.max.x << " " << r.max.y << "\n";
        };
        out << "insets " << screen.interfaceInsetTop() << " " << screen.interfaceInsetBottom() << "\n";
        ServiceHub& hub = rt.Get<ServiceHub>();
        for (const auto& v : ads::LocalAdViews(hub.localMediationAds(), hub.localDirectAds()))
          if (v.visible()) put("box", PlaceBanner(v, screen.width(), screen.height()).rect);
        for (const char* path : kControls) put(path, rt.Get<UiSystem>().ScreenRect(*rt.Find(path)));
      } else {
        out << "no window: " << why << "\n";
      }
      return out.str();
    });
    if (!report) return std::nullopt;
    const std::string& text = *report;
    std::istringstream in(text);
    Shown s;
    std::string what;
    bool any = false;
    while (in >> what) {
      if (what == "insets") {
        in >> s.top >> s.bottom;
        any = true;
        continue;
      }
      if (what == "clicks") {
        in >> s.clicks;
        continue;
      }
      Rect r;
      if (!(in >> r.min.x >> r.min.y >> r.max.x >> r.max.y)) break;
      if (what == "box") s.boxes.push_back(r);
      else s.controls.emplace_back(what, r);
    }
    if (!any) {
      ADD_FAILURE() << "the game's window did not play: " << text;
      return std::nullopt;
    }
    return s;
  }

  fs::path dir;
  Options options;
  std::unique_ptr<GameSession> session;
};

TEST_F(BannerScreenshot, TheBannerIsALabelledBoxAtItsAnchorAndTheControlsMoveClearOfIt) {
  struct Case {
    const char* name;
    bool directFirst;
    direct::AdPosition position;
    bool banner;  // ShowBanner, as the menu does before the level
    bool failed;
    Rect box;         // where it is drawn
    bool freesStrip;  // it would cover a control: its edge's strip is kept free
  } cases[] = {
      {"the direct banner at the top", true, direct::AdPosition::Top, false, false, Box(0, 630, 1280, 720), true},
      {"the direct banner at the bottom", true, direct::AdPosition::Bottom, false, false, Box(0, 0, 1280, 90), true},
      {"the mediation banner over the health bar", false, direct::AdPosition::Top, true, false, Box(480, 670, 800, 720), true},
      {"the MREC of the level-failed panel", false, direct::AdPosition::Top, false, true, Box(0, 0, 300, 250), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenLevel(c.directFirst, c.position);
    Runtime& rt = session->rt();
    if (c.banner) {
      AdManagerMediation::Instance(rt)->ShowBanner();
      for (int i = 0; i < 30; ++i) rt.Frame(1.0 / 60);
    }
    if (c.failed) {
      GameManager::Instance(rt)->LevelCompleted(false);
      for (int i = 0; i < 6 * 60; ++i) {
        rt.Get<ServiceHub>().adScreen().Act(ads::ScreenAction::Close);  // the level's interstitial, if one came
        rt.Frame(1.0 / 60);
      }
      ASSERT_TRUE(rt.Find("Canvas/FailedPanel")->activeInHierarchy());
    }
    Options o = options;
    o.screenshot = (dir / "shot.png").string();
    o.after = 2.0;  // frames are long on a busy machine: the click's press and release come first
    o.taps = {{static_cast<int>(c.box.min.x) + 8, 720 - static_cast<int>(c.box.center().y), 0.1}};  // a click on the box
    const auto shown = Play(o);
    ASSERT_TRUE(shown);
    ASSERT_EQ(shown->boxes.size(), 1u);
    const Rect box = shown->boxes[0];
    EXPECT_EQ(box, c.box);
    EXPECT_EQ(shown->top, c.freesStrip && box.max.y == 720 ? box.height() : 0.0f);
    EXPECT_EQ(shown->bottom, c.freesStrip && box.min.y == 0 ? box.height() : 0.0f);
    for (const auto& [name, r] : shown->controls) EXPECT_FALSE(Overlaps(box, r)) << name;
    EXPECT_EQ(shown->clicks, 1) << "a click on the box is the ad's";

    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(o.screenshot.c_str(), &w, &h, &n, 4);
    ASSERT_TRUE(px);
    auto at = [&](Vec2 p) {  // a screen point, origin bottom-left
      const unsigned char* q = &px[(static_cast<size_t>(h - 1 - static_cast<int>(p.y)) * w + static_cast<size_t>(p.x)) * 4];
      return Vec3(q[0], q[1], q[2]) / 255.0f;
    };
    const Vec3 fill = at(Vec2(box.min.x + 20, box.min.y + 12)), edge = at(Vec2(box.min.x + 1, box.center().y));
    EXPECT_NEAR(fill.z, 0.16f, 0.03f) << "the box's dark fill";
    EXPECT_GT(edge.x, 0.8f) << "its yellow frame";
    EXPECT_LT(edge.z, 0.3f) << "its yellow frame";
    if (c.freesStrip && box.width() < w) {  // the rest of the free strip is dark, not the game
      const Vec3 strip = at(Vec2(box.max.x + 40, box.center().y));
      EXPECT_LT(strip.x + strip.y + strip.z, 0.3f) << "the free strip";
    }
    int label = 0;  // the yellow "TEST BANNER" / "TEST MREC" letters in its middle
    for (int y = static_cast<int>(box.min.y) + 4; y < static_cast<int>(box.max.y) - 4; ++y)
      for (int x = static_cast<int>(box.min.x + box.width() * 0.1f); x < static_cast<int>(box.max.x - box.width() * 0.1f); ++x) {
        const Vec3 p = at(Vec2(x, y));
        label += p.x > 0.8f && p.y > 0.6f && p.z < 0.4f ? 1 : 0;
      }
    EXPECT_GT(label, 300);
    for (const auto& [name, r] : shown->controls) {
      const Vec3 centre = at(r.center());
      EXPECT_FALSE(std::abs(centre.x - 0.10f) < 0.02f && std::abs(centre.z - 0.16f) < 0.02f) << name << " lies under the box";
    }
    stbi_image_free(px);
    session.reset();
  }
}

}  // namespace
}  // namespace dovra::app
