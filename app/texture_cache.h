#pragma once
// Pictures under content/ (PNG, JPEG) as OpenGL textures for the interface, loaded on first use
// and kept. A picture that cannot be read logs one error line and draws as a plain rectangle.
// Pictures listed in content/ui/nine_slice.json stretch in nine pieces (their corners keep
// their shape); a bad entry there logs one error line and leaves the picture stretched whole.
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "app/gl.h"

namespace dovra {
class AssetCache;
class Logger;
}  // namespace dovra

namespace dovra::app {

struct Texture {
  GLuint id = 0;  // 0: none
  int width = 0, height = 0;  // pixels
  // Nine-slice stretching: the corner size in the picture's pixels (0: stretched whole) and on
  // the screen, in reference pixels of a 1280x720 screen.
  float border = 0.0f, borderSize = 0.0f;
};

// The nine-slice table: picture path -> its corner sizes (border, borderSize of Texture).
// Entries that are not {"border": >0, "size": >0} are left out and named in `errors`.
struct SliceEntry {
  float border = 0.0f, size = 0.0f;
};
std::map<std::string, SliceEntry> ReadNineSliceTable(const nlohmann::json& table, std::vector<std::string>& errors);

class TextureCache {
 public:
  TextureCache(AssetCache& assets, Logger& log) : assets_(assets), log_(log) {}
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // The picture at a content-relative path; id 0 when it cannot be read.
  const Texture& Get(const std::string& path);

 private:
  void LoadSlices();

  AssetCache& assets_;
  Logger& log_;
  std::map<std::string, Texture> textures_;
  bool slicesLoaded_ = false;
  std::map<std::string, SliceEntry> slices_;
};

// Creates an RGBA texture with linear filtering and clamped edges, filled from `rgba`
// (may be null: contents undefined).
GLuint CreateRgbaTexture(int width, int height, const void* rgba);

}  // namespace dovra::app
