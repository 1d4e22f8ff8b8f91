// End to end: glTF models drawn by the desktop game under the offscreen driver — a tank from
// its template, a skinned soldier, and a model that does not exist, which shows as a cube
// with one error line instead of stopping the game.
#include <gtest/gtest.h>

#include <stb_image.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Shot {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;
  std::string log;
  const unsigned char* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
  // Pixels of the box [x0, x1) x [y0, y1) for which `pred(r, g, b)` (0..255) holds.
  template <class F>
  int Count(int x0, int y0, int x1, int y1, F pred) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += pred(At(x, y)[0], At(x, y)[1], At(x, y)[2]) ? 1 : 0;
    return n;
  }
};

TEST(ModelRenderer, DrawsModelsAndShowsACubeForAMissingOne) {
  const fs::path dir = fs::temp_directory_path() / ("dovra_model_renderer_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path png = dir / "shot.png", out = dir / "out.txt";
  const std::string cmd = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=1:halt_on_error=1 "
                          "LSAN_OPTIONS=suppressions=" DOVRA_TEST_DIR "/lsan_graphics_driver.supp " DOVRA_APP_EXE
                          " --load " DOVRA_TEST_DIR "/fixtures/model_scene.json --prefs " + (dir / "prefs.db").string() +
                          " --screenshot " + png.string() + " --after 1 > " + out.string() + " 2>&1";
  const int rc = std::system(cmd.c_str());
  Shot s;
  {
    std::ifstream in(out);
    s.log.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  ASSERT_EQ(rc, 0) << s.log;
  int n = 0;
  unsigned char* px = stbi_load(png.string().c_str(), &s.width, &s.height, &n, 4);
  ASSERT_TRUE(px);
  s.rgba.assign(px, px + static_cast<size_t>(s.width) * s.height * 4);
  stbi_image_free(px);
  fs::remove_all(dir);
  ASSERT_EQ(s.width, 1280);

  const std::string line = "Renderer: model models/no_such_model.glb cannot be drawn (not found); showing a cube";
  const size_t first = s.log.find(line);
  EXPECT_NE(first, std::string::npos) << s.log;
  EXPECT_EQ(s.log.find(line, first + 1), std::string::npos) << "reported once";

  // The stand-in cube, in the missing model's magenta, on the right.
  EXPECT_GT(s.Count(800, 150, 1280, 600, [](int r, int g, int b) { return r > 90 && b > 90 && g < 40; }), 3000);
  // The tank on the left: olive pieces, shaded by light and baked occlusion into many tones.
  std::set<int> tones;
  const int olive = s.Count(0, 150, 560, 600, [&](int r, int g, int b) {
    const bool is = g > b + 12 && r > b && std::abs(r - g) < 60;  // the ground is neutral grey, the sky blue
    if (is) tones.insert((r / 8) << 10 | (g / 8) << 5 | (b / 8));
    return is;
  });
  EXPECT_GT(olive, 4000);
  EXPECT_GT(tones.size(), 15u);
  // The soldier in the middle: a figure of uniform and skin, neither ground nor sky.
  EXPECT_GT(s.Count(560, 150, 760, 600, [](int r, int g, int b) { return g > b + 8 && r > b; }), 1500);
}

}  // namespace
