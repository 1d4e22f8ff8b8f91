#pragma once
// Pictures under content/ (PNG, JPEG) as OpenGL textures for the interface, loaded on first use
// and kept. A picture that cannot be read logs one error line and draws as a plain rectangle.
#include <map>
#include <string>

#include "app/gl.h"

namespace dovra {
class AssetCache;
class Logger;
}  // namespace dovra

namespace dovra::app {

struct Texture {
  GLuint id = 0;  // 0: none
  int width = 0, height = 0;  // pixels
};

class TextureCache {
 public:
  TextureCache(AssetCache& assets, Logger& log) : assets_(assets), log_(log) {}
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // The picture at a content-relative path; id 0 when it cannot be read.
  const Texture& Get(const std::string& path);

 private:
  AssetCache& assets_;
  Logger& log_;
  std::map<std::string, Texture> textures_;
};

// Creates an RGBA texture with linear filtering and clamped edges, filled from `rgba`
// (may be null: contents undefined).
GLuint CreateRgbaTexture(int width, int height, const void* rgba);

}  // namespace dovra::app
