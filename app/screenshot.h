#pragma once
// Saves what the renderer drew into the back buffer as a PNG (read before the swap, rows
// flipped: OpenGL's first row is the bottom one).
#include <cstdint>
#include <string>
#include <vector>

namespace dovra::app {

// Reads the current framebuffer's RGBA pixels, top row first.
std::vector<uint8_t> ReadFramebuffer(int width, int height);
// False when the file cannot be written.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace dovra::app
