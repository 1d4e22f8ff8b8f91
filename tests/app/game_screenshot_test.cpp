// End to end: the game runs under SDL's offscreen video driver (no X needed), takes a
// screenshot and quits; the tests read the PNG back.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>

#include <stb_image.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/string_cast.hpp>

#include "app/game_session.h"
#include "engine/core/log.h"
#include "engine/prefs/sqlite_pref_store.h"
#include "engine/scene/game_object.h"
#include "engine/ui/ui_system.h"
#include "engine/video/video_system.h"

namespace dovra::app {
namespace {

namespace fs = std::filesystem;

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;
  // Pixel at (x, y) from the top-left corner.
  Vec4 At(int x, int y) const {
    const unsigned char* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return Vec4(p[0], p[1], p[2], p[3]) / 255.0f;
  }
};

class GameScreenshot : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("dovra_app_test_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Runs the game with `args` plus a screenshot; empty when it fails.
  std::optional<Picture> Run(const std::string& args, double after) {
    const fs::path png = dir / "shot.png";
    // The leak check stays on for the game runs; only the GL driver's own blocks are
    // suppressed, by library name.
    const std::string cmd = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=1:halt_on_error=1 "
                            "LSAN_OPTIONS=suppressions=" DOVRA_TEST_DIR "/lsan_graphics_driver.supp " +
                            std::string(DOVRA_APP_EXE) + " " + args +
                            " --prefs " + (dir / "prefs.db").string() + " --screenshot " + png.string() + " --after " +
                            std::to_string(after) + " > " + (dir / "out.txt").string() + " 2>&1";
    const int rc = std::system(cmd.c_str());
    if (rc != 0) {
      std::ifstream out(dir / "out.txt");
      const std::string log((std::istreambuf_iterator<char>(out)), std::istreambuf_iterator<char>());
      ADD_FAILURE() << cmd << " exited with " << rc << "\n" << log.substr(log.size() > 4000 ? log.size() - 4000 : 0);
      return std::nullopt;
    }
    Picture p;
    int n = 0;
    unsigned char* px = stbi_load(png.string().c_str(), &p.width, &p.height, &n, 4);
    if (!px) {
      ADD_FAILURE() << "no screenshot at " << png;
      return std::nullopt;
    }
    p.rgba.assign(px, px + static_cast<size_t>(p.width) * p.height * 4);
    stbi_image_free(px);
    return p;
  }

  static bool Near(Vec4 a, Vec4 b, float tol = 10.0f / 255.0f) {
    return std::abs(a.x - b.x) <= tol && std::abs(a.y - b.y) <= tol && std::abs(a.z - b.z) <= tol;
  }

  fs::path dir;
};

const std::string kFixture = std::string("--load ") + DOVRA_TEST_DIR + "/fixtures/hud_scene.json";

TEST_F(GameScreenshot, ShowsTheWorldUnderTheInterface) {
  const auto p = Run(kFixture, 0.5);
  ASSERT_TRUE(p);
  ASSERT_EQ(p->width, 1280);
  ASSERT_EQ(p->height, 720);
  const Vec4 red(0.9f, 0.1f, 0.1f, 1), yellow(1, 0.85f, 0.1f, 1), blue(0.1f, 0.3f, 0.9f, 1);
  EXPECT_TRUE(Near(p->At(100, 40), red)) << "health bar";
  EXPECT_TRUE(Near(p->At(310, 40), red)) << "health bar, filled part";
  EXPECT_FALSE(Near(p->At(330, 40), red)) << "health bar, past the 75% fill";
  EXPECT_TRUE(Near(p->At(640, 720 - 70), yellow)) << "banner";
  EXPECT_TRUE(Near(p->At(110, 720 - 110), blue)) << "button";
  int white = 0;  // the score text
  for (int y = 20; y < 80; ++y)
    for (int x = 860; x < 1260; ++x)
      if (p->At(x, y).x > 0.95f && p->At(x, y).y > 0.95f && p->At(x, y).z > 0.95f) ++white;
  EXPECT_GT(white, 200);
  // A line renderer as a ribbon, a particle system as round billboards.
  auto count = [&](int x0, int y0, int x1, int y1, auto&& pred) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += pred(p->At(x, y)) ? 1 : 0;
    return n;
  };
  EXPECT_GT(count(180, 170, 450, 400, [](Vec4 c) { return c.x > 0.85f && c.y < 0.3f && c.z > 0.6f; }), 300) << "laser";
  EXPECT_GT(count(860, 140, 1040, 420, [](Vec4 c) { return c.x > 0.8f && c.y > 0.8f && c.z > 0.85f; }), 1000) << "smoke";
  // The world: sky at the top, the lit crate in the middle, the ground below.
  const Vec4 sky = p->At(640, 150), crate = p->At(700, 350), ground = p->At(640, 650);
  EXPECT_GT(sky.z, sky.x) << "the sky is blue";
  EXPECT_GT(crate.x, crate.z + 0.2f) << "the crate is orange";
  EXPECT_GT(ground.y, ground.z) << "the ground is green";
}

TEST_F(GameScreenshot, AScriptedTapOnAPanelButtonRunsItsAction) {
  const auto p = Run(kFixture + " --tap 200,570,0.3", 1.0);
  ASSERT_TRUE(p);
  EXPECT_FALSE(Near(p->At(640, 720 - 70), Vec4(1, 0.85f, 0.1f, 1))) << "the button hid the banner";
}

TEST_F(GameScreenshot, TheHelicopterDemoShowsItsHelicopterFrameTimeBoxAndFrameRate) {
  const auto p = Run("--scene ZidoziVO --show-fps", 2.0);
  ASSERT_TRUE(p);
  auto count = [&](int x0, int y0, int x1, int y1, auto&& pred) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += pred(p->At(x, y)) ? 1 : 0;
    return n;
  };
  // The player's olive helicopter on the grey helipad, seen from the chase camera behind it.
  EXPECT_GT(count(590, 330, 690, 430, [](Vec4 c) { return c.y > c.z + 0.05f && c.x < 0.5f && c.y < 0.5f; }), 2000)
      << "the helicopter's hull";
  EXPECT_GT(count(330, 450, 950, 530, [](Vec4 c) { return std::abs(c.x - c.z) < 0.05f && c.x > 0.2f && c.x < 0.4f; }), 5000)
      << "the helipad";
  // The frame-time box and its quality buttons at the top left, the frame rate at the top right.
  EXPECT_GT(count(152, 34, 348, 198, [](Vec4 c) { return c.x < 0.35f && c.z < 0.4f; }), 15000) << "quality buttons";
  EXPECT_GT(count(1100, 8, 1270, 40, [](Vec4 c) { return c.x > 0.8f && c.y > 0.8f && c.z < 0.6f; }), 30) << "FPS text";
}

// The colour (with its alpha) a picture under content/ shows at its centre, as the renderer's
// linear filtering samples it there: the mean of the four pixels around the middle.
std::optional<Vec4> PictureCentre(const std::string& sprite) {
  static std::map<std::string, std::optional<Vec4>> cache;
  auto [it, added] = cache.try_emplace(sprite);
  if (!added) return it->second;
  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load((fs::path(DOVRA_CONTENT_DIR) / sprite).string().c_str(), &w, &h, &n, 4);
  if (!px) return std::nullopt;
  Vec4 sum(0);
  for (int y : {(h - 1) / 2, h / 2})
    for (int x : {(w - 1) / 2, w / 2}) {
      const unsigned char* p = &px[(static_cast<size_t>(y) * w + x) * 4];
      sum += Vec4(p[0], p[1], p[2], p[3]) / 255.0f;
    }
  stbi_image_free(px);
  return it->second = sum / 4.0f;
}

// What the interface should look like at a point, from the engine's own list of what it paints:
// plain images, and pictures at their centre, blended in paint order; unknown (empty) while a
// text, slider, video surface, a fill other than horizontal or a picture away from its centre
// lies on top.
std::optional<Vec4> ExpectedAt(const std::vector<UiDrawItem>& items, const std::set<std::string>& videoSurfaces, Vec2 p) {
  std::optional<Vec4> c;
  for (const UiDrawItem& it : items) {
    if (!it.rect.Contains(p)) continue;
    const bool image = it.kind == UiDrawItem::Image && it.fillMethod == FillMethod::Horizontal &&
                       !(it.object && videoSurfaces.count(it.object->name)) &&
                       (it.fillAmount >= 1.0f || p.x < it.rect.min.x + it.rect.width() * it.fillAmount - 3);
    std::optional<Vec4> colour = it.color;
    if (image && !it.sprite.empty()) {
      const Vec2 d = glm::abs(p - it.rect.center());
      const auto pic = d.x < 0.75f && d.y < 0.75f && it.fillAmount >= 1.0f ? PictureCentre(it.sprite) : std::nullopt;
      colour = pic ? std::optional<Vec4>(*pic * it.color) : std::nullopt;
    }
    if (!image || !colour) {
      c.reset();
      continue;
    }
    if (p.x > it.rect.min.x + it.rect.width() * it.fillAmount) continue;  // past the fill
    const float a = std::clamp(colour->w, 0.0f, 1.0f);
    if (a >= 0.999f) c = Vec4(Vec3(*colour), 1);
    else if (c) c = Vec4(Vec3(*c) * (1 - a) + Vec3(*colour) * a, 1);
  }
  return c;
}

// A point of the interface to look at in the screenshot, from one frame of a headless run.
struct Probe {
  std::string name;
  Vec2 at;      // screen pixels, origin bottom-left
  Vec4 want;    // the colour it should show; for a video surface, the colour it should NOT show
  bool video;   // a playing video covers it
};

std::vector<Probe> ProbesOf(Runtime& rt) {
  const auto items = rt.Get<UiSystem>().DrawList();
  std::set<std::string> videoSurfaces;
  for (const VideoView& v : rt.Get<VideoSystem>().Views())
    if (v.prepared && v.playing) videoSurfaces.insert(std::string(v.targetSurface));
  std::vector<Probe> probes;
  for (const UiDrawItem& it : items) {
    if (it.kind != UiDrawItem::Image || it.rect.width() < 12 || it.rect.height() < 12 || !it.object) continue;
    const Vec2 c = it.rect.center();
    if (videoSurfaces.count(it.object->name) && ExpectedAt(items, {}, c) == it.color) {
      probes.push_back({it.object->name, c, it.color, true});
    } else if (auto want = ExpectedAt(items, videoSurfaces, c)) {
      probes.push_back({it.object->name, c, *want, false});
    }
  }
  return probes;
}

std::string Signature(const std::vector<Probe>& probes) {
  std::string s;
  for (const Probe& p : probes)
    s += p.name + glm::to_string(glm::ivec2(p.at)) + glm::to_string(glm::ivec4(p.want * 50.0f)) + (p.video ? "v" : "") + ";";
  return s;
}

TEST_F(GameScreenshot, TheGameplaySceneShowsItsHud) {
  if (!fs::exists(fs::path(DOVRA_CONTENT_DIR) / "scenes/GamePlayScene.json")) GTEST_SKIP() << "no gameplay scene yet";
  // A headless run set up the same way finds a moment at which the interface holds still for
  // three seconds (so the window's timing does not matter) and what it shows then.
  Options o;
  o.scene = "GamePlayScene";
  o.mode = 0;
  o.level = 0;
  o.prefs = (dir / "headless_prefs.db").string();
  GameSession session(o);
  ASSERT_TRUE(session.ok()) << session.error();
  Runtime& rt = session.rt();
  rt.log().SetConsoleEnabled(false);
  ASSERT_TRUE(session.OpenFirstScene()) << session.error();
  constexpr double kStep = 1.0 / 60, kSteady = 3.0;
  double at = -1, since = 0;
  std::string last;
  std::vector<Probe> probes;
  for (int i = 1; i <= static_cast<int>(60 / kStep) && at < 0; ++i) {
    rt.Frame(kStep);
    const double t = i * kStep;
    auto now = ProbesOf(rt);
    const std::string sig = Signature(now);
    if (sig != last) {
      last = sig;
      since = t;
      probes = std::move(now);
    } else if (t - since >= kSteady && t > 2.0 && probes.size() >= 3) {
      at = since + kSteady / 2;
    }
  }
  ASSERT_GE(at, 0) << "the interface never holds still with three plain images to look for";

  const auto p = Run("--scene GamePlayScene --mode 0 --level 0", at);
  ASSERT_TRUE(p);
  std::set<uint32_t> colours;  // not blank: many colours
  for (size_t i = 0; i < p->rgba.size(); i += 4)
    colours.insert((p->rgba[i] >> 3) << 10 | (p->rgba[i + 1] >> 3) << 5 | (p->rgba[i + 2] >> 3));
  EXPECT_GT(colours.size(), 20u);

  int matched = 0;
  std::string misses;
  for (const Probe& pr : probes) {
    const int x = static_cast<int>(pr.at.x), y = p->height - 1 - static_cast<int>(pr.at.y);
    if (x < 0 || y < 0 || x >= p->width || y >= p->height) continue;
    const Vec4 got = p->At(x, y);
    const bool ok = pr.video ? !Near(got, pr.want, 40.0f / 255.0f) : Near(got, pr.want, 14.0f / 255.0f);
    if (ok) ++matched;
    else
      misses += pr.name + " at (" + std::to_string(x) + ", " + std::to_string(y) + (pr.video ? ") shows no video picture: " : ") wants " +
                glm::to_string(Vec3(pr.want)) + ", shows ") + glm::to_string(Vec3(got)) + "\n";
  }
  const int checked = static_cast<int>(probes.size());
  EXPECT_GE(matched * 10, checked * 6) << "at " << at << " s: " << matched << " of " << checked
                                       << " HUD images show in their colours\n" << misses;
}

// In play, with the level's gray view filter on (mode 0 starts with it), the interface blends
// at most one screen of pixels a frame: the filter is folded into the world's shading.
TEST_F(GameScreenshot, TheLevelHudInPlayBlendsAtMostOneScreen) {
  if (!fs::exists(fs::path(DOVRA_CONTENT_DIR) / "scenes/GamePlayScene.json")) GTEST_SKIP() << "no gameplay scene yet";
  // A returning player: no tutorial video, no drone showcase; the objective panel comes first.
  auto seed = [](const fs::path& path) {
    Logger log;
    log.SetConsoleEnabled(false);
    SqlitePrefStore store(path, log);
    store.SetInt("CompletedTutorial", 1);
    store.SetInt("DroneShow", 1);
    store.Save();
    ASSERT_TRUE(store.WaitUntilFlushed());
  };
  Options o;
  o.scene = "GamePlayScene";
  o.mode = 0;
  o.level = 0;
  o.prefs = (dir / "headless_prefs.db").string();
  seed(o.prefs);
  seed(dir / "prefs.db");
  double panelTaps = -1;  // when the objective panel starts taking taps
  {
    GameSession session(o);
    ASSERT_TRUE(session.ok()) << session.error();
    Runtime& rt = session.rt();
    rt.log().SetConsoleEnabled(false);
    ASSERT_TRUE(session.OpenFirstScene()) << session.error();
    for (int i = 1; i <= 60 * 60 && panelTaps < 0; ++i) {
      rt.Frame(1.0 / 60);
      for (const UiDrawItem& it : rt.Get<UiSystem>().DrawList())
        if (it.object && it.object->name == "TopToContinue") panelTaps = i / 60.0;
    }
  }
  ASSERT_GE(panelTaps, 0) << "the objective panel never offers its tap to continue";

  // The window's game clock may fall behind on a busy machine (long frames count as at most a
  // third of a second): the tap is repeated, and a tap in play there does nothing.
  std::string taps;
  for (double late : {1.5, 4.0, 6.5}) taps += " --tap 640,580," + std::to_string(panelTaps + late);
  const auto p = Run("--scene GamePlayScene --mode 0 --level 0" + taps, panelTaps + 9.0);
  ASSERT_TRUE(p);
  std::ifstream out(dir / "out.txt");
  const std::string log((std::istreambuf_iterator<char>(out)), std::istreambuf_iterator<char>());
  std::smatch m;
  ASSERT_TRUE(std::regex_search(log, m, std::regex(R"(Interface overdraw in the screenshot: ([0-9.]+) screens)"))) << log;
  EXPECT_LE(std::stod(m[1]), 1.0) << "blended screens of interface in play";
  // In play: the world shows through, not the objective panel's dark cover.
  double light = 0;
  for (int x = 100; x < 1100; x += 10) light += p->At(x, 500).x + p->At(x, 500).y + p->At(x, 500).z;
  EXPECT_GT(light / 300, 0.3) << "the objective panel still covers the world";
}

// A timed run ends with its frame times: between frames, the frame's work, the game's step and
// the drawing alone, each with its worst frame, percentiles and a histogram of every frame.
TEST_F(GameScreenshot, ATimedRunReportsItsFrameTimes) {
  const std::string cmd = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " + std::string(DOVRA_APP_EXE) + " " + kFixture +
                          " --seconds 1.5 --prefs " + (dir / "prefs.db").string() + " > " + (dir / "out.txt").string() + " 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  std::ifstream out(dir / "out.txt");
  const std::string log((std::istreambuf_iterator<char>(out)), std::istreambuf_iterator<char>());
  std::smatch frames;
  ASSERT_TRUE(std::regex_search(log, frames, std::regex(R"(stopped after \d+ s, (\d+) frames)"))) << log;
  const long n = std::stol(frames[1]);
  EXPECT_GE(n, 10);
  // Every part counts the same frames: all but the first two (the first one's interval is the
  // pacer's guess; the second one's end starts the processor's count).
  const long count = n - 2;
  for (const std::string title : {"Frame interval", "Frame work \\(game and drawing\\)", "Game step", "Drawing \\(renderer alone\\)"}) {
    std::smatch m;
    const std::regex report(title + R"(: (\d+) frames, mean ([0-9.]+) ms, p50 ([0-9.]+), p90 ([0-9.]+), p99 ([0-9.]+), worst ([0-9.]+) ms)"
                                    R"( \(frame \d+\)\n.*\n  frames((?: +\d+){10})\n)");
    ASSERT_TRUE(std::regex_search(log, m, report)) << title << "\n" << log;
    EXPECT_EQ(std::stol(m[1]), count) << title;
    EXPECT_LE(std::stod(m[5]), std::stod(m[6])) << title << ": p99 over the worst frame";
    EXPECT_GT(std::stod(m[6]), 0.0) << title;
    std::istringstream buckets(m[7]);
    long sum = 0;
    for (long c; buckets >> c;) sum += c;
    EXPECT_EQ(sum, count) << title << ": every frame in one bucket";
  }
  std::smatch cpu;
  ASSERT_TRUE(std::regex_search(log, cpu, std::regex(R"(Processor \(the whole process, all its threads\): ([0-9.]+) s over ([0-9.]+) s of play, (\d+) % of a core, ([0-9.]+) ms per frame)")))
      << log;
  EXPECT_GT(std::stod(cpu[1]), 0.0);
  EXPECT_GT(std::stod(cpu[2]), 1.0) << "most of the 1.5 s are measured";
}

}  // namespace
}  // namespace dovra::app
