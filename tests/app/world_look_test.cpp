// End to end: the game draws a world fixture (tests/app/fixtures/world_scene.json) and two real
// maps under SDL's offscreen video driver; the tests read the screenshots back. Where a check
// needs to know where something lands on screen, a headless session with the same scene asks
// the camera.
#include <gtest/gtest.h>

#include <stb_image.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/game_session.h"
#include "game_shot.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"

namespace dovra::app {
namespace {

namespace fs = std::filesystem;

struct Shot {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;
  Vec3 At(int x, int y) const {
    const unsigned char* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return Vec3(p[0], p[1], p[2]) / 255.0f;
  }
  static float Luma(Vec3 c) { return 0.299f * c.x + 0.587f * c.y + 0.114f * c.z; }
  // The mean colour of the square of half-size `r` about (x, y).
  Vec3 Mean(int x, int y, int r) const {
    Vec3 sum(0.0f);
    int n = 0;
    for (int j = std::max(0, y - r); j <= std::min(height - 1, y + r); ++j)
      for (int i = std::max(0, x - r); i <= std::min(width - 1, x + r); ++i, ++n) sum += At(i, j);
    return n ? sum / static_cast<float>(n) : sum;
  }
  // The spread of the brightness over a band of rows: a flat colour has none, a textured
  // ground a good deal.
  float LumaSpread(int y0, int y1) const {
    double sum = 0, sq = 0;
    long n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < width; ++x, ++n) {
        const double l = Luma(At(x, y));
        sum += l;
        sq += l * l;
      }
    const double mean = sum / static_cast<double>(n);
    return static_cast<float>(std::sqrt(std::max(0.0, sq / static_cast<double>(n) - mean * mean)));
  }
  size_t Colours() const {
    std::set<uint32_t> c;
    for (size_t i = 0; i < rgba.size(); i += 4) c.insert((rgba[i] >> 3) << 10 | (rgba[i + 1] >> 3) << 5 | (rgba[i + 2] >> 3));
    return c.size();
  }
};

class WorldLook : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("dovra_world_test_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
    std::ofstream(dir / "services.json") << R"({"cloud": {"values": {"Is_Show_Video_CutScene": false, "is_show_garage_panel": false}}})";
  }
  void TearDown() override { fs::remove_all(dir); }

  std::optional<Shot> Run(const std::string& args, double after) {
    std::optional<testing::GamePicture> p = testing::PlayForScreenshot(dir, args, dir / "services.json", after);
    if (!p) return std::nullopt;
    Shot s;
    s.width = p->width;
    s.height = p->height;
    s.rgba = std::move(p->rgba);
    return s;
  }

  fs::path dir;
};

const std::string kFixturePath = std::string(DOVRA_TEST_DIR) + "/fixtures/world_scene.json";

// Where world points of the fixture land in a 1280 x 720 screenshot (top-left origin).
class FixtureCamera {
 public:
  explicit FixtureCamera(const fs::path& prefs) {
    Options o;
    o.load = kFixturePath;
    o.prefs = prefs.string();
    session_ = std::make_unique<GameSession>(o);
    if (!session_->ok()) return;
    session_->rt().log().SetConsoleEnabled(false);
    session_->rt().Get<Screen>().SetSize(1280, 720);
    if (!session_->OpenFirstScene()) return;
    if (GameObject* cam = session_->rt().Find("Main Camera")) camera_ = cam->GetComponent<Camera>();
  }
  bool ok() const { return camera_ != nullptr; }
  glm::ivec2 Pixel(const Vec3& world) const {
    const Vec3 s = camera_->WorldToScreenPoint(world);
    return {static_cast<int>(std::lround(s.x)), 720 - 1 - static_cast<int>(std::lround(s.y))};
  }

 private:
  std::unique_ptr<GameSession> session_;
  const Camera* camera_ = nullptr;
};

TEST_F(WorldLook, TheFixtureShowsSkyTexturedTerrainShadowsACutHealthBarAndFire) {
  const FixtureCamera cam(dir / "headless_prefs.db");
  ASSERT_TRUE(cam.ok());
  const auto p = Run("--load " + kFixturePath, 1.0);
  ASSERT_TRUE(p);
  ASSERT_EQ(p->width, 1280);

  // The sky: blue at the top, paler towards the horizon.
  const Vec3 zenith = p->Mean(640, 10, 4), low = p->Mean(640, 110, 4);
  EXPECT_GT(zenith.z, zenith.x + 0.2f) << "the sky at the top is blue";
  EXPECT_GT(low.x, zenith.x) << "the sky pales towards the horizon";

  // The ground: blended textures, not one flat colour.
  EXPECT_GT(p->LumaSpread(560, 720), 0.03f);
  EXPECT_GT(p->Colours(), 500u);

  // The tower's shadow: the ground where the sunlight through the tower's middle lands is
  // darker than the same spot mirrored to the tower's other side.
  const glm::ivec2 shade = cam.Pixel(Vec3(3.4f, -0.5f, 4.9f)), sunlit = cam.Pixel(Vec3(-3.4f, -0.5f, 4.9f));
  EXPECT_LT(Shot::Luma(p->Mean(shade.x, shade.y, 3)), 0.8f * Shot::Luma(p->Mean(sunlit.x, sunlit.y, 3)))
      << "shadow at " << shade.x << "," << shade.y << ", sunlit at " << sunlit.x << "," << sunlit.y;

  // The health bar (4 m wide, filled to a quarter) is drawn from its left end to its fill.
  auto red = [&](const Vec3& world) {
    const glm::ivec2 px = cam.Pixel(world);
    const Vec3 c = p->At(px.x, px.y);
    return c.x > 0.6f && c.y < 0.3f && c.z < 0.3f;
  };
  EXPECT_TRUE(red(Vec3(-9.6f, 6.0f, 0.0f))) << "the filled part";
  EXPECT_FALSE(red(Vec3(-8.5f, 6.0f, 0.0f))) << "past the fill";
  EXPECT_FALSE(red(Vec3(-6.4f, 6.0f, 0.0f))) << "the bar's right end";

  // The fire: a bright billboard above its origin, warm or white-hot, never blue.
  const glm::ivec2 fire = cam.Pixel(Vec3(8.0f, 1.0f, -4.0f));
  const Vec3 flame = p->Mean(fire.x, fire.y, 6);
  EXPECT_GT(flame.x, 0.8f);
  EXPECT_GE(flame.x, flame.z);
  EXPECT_GT(flame.x, Shot::Luma(p->Mean(fire.x, fire.y + 150, 6))) << "brighter than the ground below it";
}

TEST_F(WorldLook, TheThermalLookMakesEnemiesAndFireStandOutOfACoolScene) {
  const FixtureCamera cam(dir / "headless_prefs.db");
  ASSERT_TRUE(cam.ok());
  const auto plain = Run("--load " + kFixturePath, 1.0);
  ASSERT_TRUE(plain);
  // At full scale the look is drawn straight into the window; below it, at the world's own
  // scale and then copied up.
  for (const char* scale : {"1.0", "0.5"}) {
    SCOPED_TRACE(scale);
    // The tap is on the sensor button.
    const auto thermal = Run("--load " + kFixturePath + " --tap 1210,670,0.3 --render-scale " + scale, 1.0);
    ASSERT_TRUE(thermal);
    const glm::ivec2 soldier = cam.Pixel(Vec3(-5.0f, 0.4f, -12.0f)), ground = cam.Pixel(Vec3(-9.0f, -0.5f, -12.0f));
    const glm::ivec2 tower = cam.Pixel(Vec3(0.0f, 3.0f, 0.0f)), fire = cam.Pixel(Vec3(8.0f, 1.0f, -4.0f));
    auto luma = [](const Shot& s, glm::ivec2 at) { return Shot::Luma(s.Mean(at.x, at.y, 2)); };
    // In plain light the olive soldier is no brighter than the grey tower ...
    EXPECT_LT(luma(*plain, soldier), luma(*plain, tower));
    // ... through the sensor it glows far above the tower, the ground and the sky.
    EXPECT_GT(luma(*thermal, soldier), 0.75f);
    EXPECT_GT(luma(*thermal, soldier), luma(*thermal, tower) + 0.3f);
    EXPECT_GT(luma(*thermal, soldier), luma(*thermal, ground) + 0.4f);
    EXPECT_LT(luma(*thermal, glm::ivec2(640, 10)), 0.25f) << "the sky reads cold";
    EXPECT_GT(luma(*thermal, fire), 0.75f) << "fire is hot";
    // The ground no longer shows its green and brown: the whole picture is in the sensor's colours.
    const Vec3 g = thermal->Mean(ground.x, ground.y, 4);
    EXPECT_GT(g.z, g.y) << "cool ground reads blue-violet";
  }
}

// The real maps: a level in play and a free-mode map show terrain and sky rather than a flat
// plane, the sun's shadows are on, and the picture is not blank.
TEST_F(WorldLook, ALevelAndAFreeModeMapDrawTheirTerrain) {
  struct Case {
    const char* name;
    std::string args;
    double after;
  };
  const Case cases[] = {
      // The first level in play, past its objective, with the view button back to plain light
      // (the first level starts with the thermal view on).
      // (The continue button is pressed a few times: how soon it shows depends on the machine.)
      {"level", "--mode 0 --level 0 --tap 640,580,10 --tap 640,580,12.5 --tap 640,580,15 --tap 1214,140,17", 19.0},
      // The first free-mode map once its objective has gone.
      {"free mode", "--mode 3 --tap 640,580,21 --tap 640,580,23", 25.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto p = Run(c.args, c.after);
    ASSERT_TRUE(p);
    EXPECT_GT(p->Colours(), 300u) << "not blank";
    // The lower half of the screen (below the interface's top row) is the terrain: textured.
    EXPECT_GT(p->LumaSpread(420, 560), 0.02f);
  }
}

}  // namespace
}  // namespace dovra::app
