#pragma once
// Plays the desktop game under the offscreen driver with a command line of the test's and reads
// back its screenshot: the preference store, the output and the picture live in the test's
// folder. A failed run or a missing picture is a test failure (with the game's output) and
// gives nothing.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace dovra::testing {

struct GamePicture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;  // top row first
};

inline std::optional<GamePicture> PlayForScreenshot(const std::filesystem::path& dir, const std::string& args,
                                                    const std::filesystem::path& services, double after) {
  namespace fs = std::filesystem;
  const fs::path png = dir / "shot.png";
  fs::remove(png);
  fs::remove(dir / "prefs.db");
  const std::string cmd = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0:halt_on_error=1 " +
                          std::string(DOVRA_APP_EXE) + " " + args + " --services " + services.string() + " --prefs " +
                          (dir / "prefs.db").string() + " --screenshot " + png.string() + " --after " +
                          std::to_string(after) + " > " + (dir / "out.txt").string() + " 2>&1";
  if (std::system(cmd.c_str()) != 0) {
    std::ifstream out(dir / "out.txt");
    ADD_FAILURE() << cmd << "\n" << std::string(std::istreambuf_iterator<char>(out), std::istreambuf_iterator<char>());
    return std::nullopt;
  }
  GamePicture p;
  int n = 0;
  unsigned char* px = stbi_load(png.string().c_str(), &p.width, &p.height, &n, 4);
  if (!px) {
    ADD_FAILURE() << "no screenshot";
    return std::nullopt;
  }
  p.rgba.assign(px, px + static_cast<size_t>(p.width) * p.height * 4);
  stbi_image_free(px);
  return p;
}

}  // namespace dovra::testing
