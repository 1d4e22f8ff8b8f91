/*
 * Loads interface pictures on demand and keeps each result by path for the life of the cache. The
 * first picture that is not yet cached also triggers the one reading of the nine-slice table,
 * whose entries are copied into the textures as they are created. Everything here needs the OpenGL
 * context current, the destructor included.
 */
#include "app/texture_cache.h"

#include <stb_image.h>

#include <nlohmann/json.hpp>

#include "engine/assets/assets.h"
#include "engine/core/log.h"

namespace dovra::app {

// Leaves the new texture bound. The linear minifying filter uses level 0 alone, so no mipmaps are
// needed for it to be complete.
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

std::map<std::string, SliceEntry> ReadNineSliceTable(const nlohmann::json& table, std::vector<std::string>& errors) {
  std::map<std::string, SliceEntry> out;
  if (!table.is_object()) {
    errors.push_back("the table is not an object");
    return out;
  }
  for (const auto& [path, e] : table.items()) {
    if (path.starts_with("_")) continue;  // notes
    // A missing key, a value that is no number and an entry that is no object all read as 0, so
    // the one check below rejects them together.
    const auto number = [&](const char* key) {
      return e.is_object() && e.contains(key) && e[key].is_number() ? e[key].get<float>() : 0.0f;
    };
    const SliceEntry s{number("border"), number("size")};
    if (s.border > 0 && s.size > 0) out.emplace(path, s);
    else errors.push_back(path + " needs a positive \"border\" and \"size\"");
  }
  return out;
}

void TextureCache::LoadSlices() {
  // Set before the reading, so a missing or broken table is not tried again for each new picture.
  slicesLoaded_ = true;
  static const std::string kTable = "ui/nine_slice.json";
  if (!assets_.Exists(kTable)) return;
  std::vector<std::string> errors;
  try {
    slices_ = ReadNineSliceTable(*assets_.Json(kTable), errors);
  } catch (const std::exception& e) {
    // What was thrown becomes one more error line and slices_ stays empty, so pictures still load
    // and stretch whole.
    errors.push_back(e.what());
  }
  for (const std::string& e : errors) log_.Error("Interface: " + kTable + ": " + e);
}

const Texture& TextureCache::Get(const std::string& path) {
  auto it = textures_.find(path);
  if (it != textures_.end()) return it->second;
  if (!slicesLoaded_) LoadSlices();
  Texture t;
  int w = 0, h = 0, n = 0;
  unsigned char* px = assets_.Exists(path) ? stbi_load(assets_.FullPath(path).c_str(), &w, &h, &n, 4) : nullptr;
  if (px) {
    t = {CreateRgbaTexture(w, h, px), w, h};
    stbi_image_free(px);
    if (auto s = slices_.find(path); s != slices_.end()) {
      t.border = s->second.border;
      t.borderSize = s->second.size;
    }
  } else {
    log_.Error("Interface: picture " + path + " cannot be read; drawing a plain rectangle");
  }
  // Failures are stored too, with id 0, so a bad path is logged once and not reopened every frame.
  // The returned reference outlasts later insertions, because a std::map does not move its
  // elements.
  return textures_.emplace(path, t).first->second;
}

}  // namespace dovra::app
