/*
 * Copies the framebuffer into memory as tightly packed RGBA, top row first and opaque, and writes
 * such pixels out as a PNG.
 */
#include "app/screenshot.h"

#include <cstring>

#include <stb_image_write.h>

#include "app/gl.h"

namespace dovra::app {

std::vector<uint8_t> ReadFramebuffer(int width, int height) {
  std::vector<uint8_t> px(static_cast<size_t>(width) * height * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  const size_t row = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> tmp(row);
  // Swaps rows from both ends towards the middle. With 5 rows, 0 and 4 then 1 and 3 change places,
  // and row 2 stays.
  for (int y = 0; y < height / 2; ++y) {
    uint8_t* a = px.data() + row * y;
    uint8_t* b = px.data() + row * (height - 1 - y);
    std::memcpy(tmp.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, tmp.data(), row);
  }
  for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;  // the window is opaque
  return px;
}

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
  // The last argument is the bytes per row, so `rgba` must hold width * height * 4 bytes without
  // padding.
  return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

}  // namespace dovra::app
