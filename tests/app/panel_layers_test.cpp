// What lies on top in the desktop game: the real executable under the offscreen driver, its
// screenshots read back. The loading cover, the objective, the tutorial's video and the pause
// panel hide the weapon's crosshair, and the pause panel hides the tutorial's hints.
#include <gtest/gtest.h>

#include <stb_image.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "game_shot.h"

namespace dovra::app {
namespace {

namespace fs = std::filesystem;

struct Shot {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;
  Vec3 At(int x, int y) const {  // from the top-left corner
    const unsigned char* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return Vec3(p[0], p[1], p[2]) / 255.0f;
  }
  // Pixels of the box [x0, x1) x [y0, y1) for which `pred` holds.
  template <class Pred>
  int Count(int x0, int y0, int x1, int y1, Pred pred) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += pred(At(x, y)) ? 1 : 0;
    return n;
  }
};

bool White(Vec3 c) { return c.x > 0.8f && c.y > 0.8f && c.z > 0.8f; }
bool Orange(Vec3 c) { return c.x > 0.7f && c.y > 0.2f && c.y < 0.55f && c.z < 0.3f; }

class PanelLayers : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("dovra_layers_test_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
    // A first level on a fresh install, without the introduction video and the drone showcase:
    // loading cover, objective, then play with the tutorial's hints.
    std::ofstream(dir / "services.json") << R"({"cloud": {"values": {"Is_Show_Video_CutScene": false, "is_show_garage_panel": false}}})";
    std::ofstream(dir / "with_video.json") << R"({"cloud": {"values": {"Is_Show_Video_CutScene": true}}})";
  }
  void TearDown() override { fs::remove_all(dir); }

  // `services` names the stand-ins' file (the test's own by default).
  std::optional<Shot> Run(const std::string& args, double after, const std::string& services = "services.json") {
    std::optional<testing::GamePicture> p = testing::PlayForScreenshot(dir, "--mode 0 --level 0 " + args, dir / services, after);
    if (!p) return std::nullopt;
    Shot s;
    s.width = p->width;
    s.height = p->height;
    s.rgba = std::move(p->rgba);
    return s;
  }

  fs::path dir;
};

// The crosshair sits in the middle of the screen. Its picture is taken from a screenshot in
// play: the white pixels of the middle box. Another screenshot shows the crosshair on top when
// most of those pixels are white there too (texts that cross the box match only a few).
struct Crosshair {
  static constexpr int kX0 = 600, kY0 = 345, kX1 = 680, kY1 = 415;
  std::vector<std::pair<int, int>> pixels;
  explicit Crosshair(const Shot& play) {
    for (int y = kY0; y < kY1; ++y)
      for (int x = kX0; x < kX1; ++x)
        if (White(play.At(x, y))) pixels.emplace_back(x, y);
  }
  float ShownIn(const Shot& s) const {
    int n = 0;
    for (auto [x, y] : pixels) n += White(s.At(x, y)) ? 1 : 0;
    return pixels.empty() ? 0.0f : static_cast<float>(n) / static_cast<float>(pixels.size());
  }
};

constexpr const char* kPlay = "--tap 640,580,10";  // tap to continue once the objective is typed
constexpr double kInPlay = 11.5;

TEST_F(PanelLayers, TheCrosshairShowsInPlayButNotThroughTheLoadingCoverTheObjectiveOrTheVideo) {
  const auto play = Run(kPlay, kInPlay);
  ASSERT_TRUE(play);
  const Crosshair cross(*play);
  ASSERT_GT(cross.pixels.size(), 60u) << "no crosshair in play to look for";

  const auto loading = Run("", 0.5);
  ASSERT_TRUE(loading);
  EXPECT_LT(cross.ShownIn(*loading), 0.3f) << "crosshair over the loading cover";
  const auto objective = Run("", 5.0);
  ASSERT_TRUE(objective);
  EXPECT_LT(cross.ShownIn(*objective), 0.3f) << "crosshair over the objective";
  const auto video = Run("", 4.0, "with_video.json");  // the introduction video plays
  ASSERT_TRUE(video);
  EXPECT_LT(cross.ShownIn(*video), 0.3f) << "crosshair over the video";
}

TEST_F(PanelLayers, ThePausePanelHidesTheTutorialsHintsAndTheCrosshair) {
  const auto play = Run(kPlay, kInPlay);
  ASSERT_TRUE(play);
  const Crosshair cross(*play);
  // The first level's hint: an orange box in the lower right.
  ASSERT_GT(play->Count(820, 420, 1035, 530, Orange), 5000) << "no hint in play to look for";

  const auto paused = Run(std::string(kPlay) + " --tap 1214,64,11", 12.0);  // then the pause button
  ASSERT_TRUE(paused);
  EXPECT_GT(paused->Count(520, 285, 760, 300, [](Vec3 c) { return c.z > c.x + 0.15f; }), 2000) << "no pause panel";
  EXPECT_EQ(paused->Count(820, 420, 1035, 530, Orange), 0) << "the hint lies over the pause panel";
  EXPECT_LT(cross.ShownIn(*paused), 0.3f) << "crosshair over the pause panel";
}

}  // namespace
}  // namespace dovra::app
