/*
 * Decodes a picture under content/ to four-channel pixels and uploads it as a mipmapped OpenGL
 * texture, or uploads a single texel of the fallback colour when there is nothing to decode. Both
 * ways go through the same filter and wrap settings, so the caller draws with the result alike.
 * The caller owns the returned texture and must have a current OpenGL context.
 */
#include "app/render/world_texture.h"

#include <stb_image.h>

#include <array>

#include "engine/assets/assets.h"
#include "engine/core/log.h"

namespace dovra::app {

GLuint LoadWorldTexture(AssetCache& assets, Logger& log, const std::string& path, bool repeat, unsigned fallback) {
  int w = 0, h = 0, n = 0;
  unsigned char* px = assets.Exists(path) ? stbi_load(assets.FullPath(path).c_str(), &w, &h, &n, 4) : nullptr;
  // The highest byte is red and the lowest alpha: 0x808080ff becomes 128, 128, 128, 255.
  std::array<unsigned char, 4> plain = {static_cast<unsigned char>(fallback >> 24), static_cast<unsigned char>(fallback >> 16),
                                        static_cast<unsigned char>(fallback >> 8), static_cast<unsigned char>(fallback)};
  if (!px) log.Error("Renderer: texture " + path + " cannot be read; drawing it plain");
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (px)
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
  else
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, plain.data());
  if (px) stbi_image_free(px);
  // Built only after level 0 is uploaded, since the smaller levels are computed from it and the
  // minifying filter below reads them.
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  glBindTexture(GL_TEXTURE_2D, 0);
  return t;
}

}  // namespace dovra::app
