#include "app/texture_cache.h"

#include <stb_image.h>

#include "engine/assets/assets.h"
#include "engine/core/log.h"

namespace dovra::app {

GLuint CreateRgbaTexture(int width, int height, const void* rgba) {
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  return t;
}

TextureCache::~TextureCache() {
  for (auto& [p, t] : textures_)
    if (t.id) glDeleteTextures(1, &t.id);
}

const Texture& TextureCache::Get(const std::string& path) {
  auto it = textures_.find(path);
  if (it != textures_.end()) return it->second;
  Texture t;
  int w = 0, h = 0, n = 0;
  unsigned char* px = assets_.Exists(path) ? stbi_load(assets_.FullPath(path).c_str(), &w, &h, &n, 4) : nullptr;
  if (px) {
    t = {CreateRgbaTexture(w, h, px), w, h};
    stbi_image_free(px);
  } else {
    log_.Error("Interface: picture " + path + " cannot be read; drawing a plain rectangle");
  }
  return textures_.emplace(path, t).first->second;
}

}  // namespace dovra::app
