/*
 * Keeps the screen's size, insets and density, forcing unusable sizes and insets into range.
 */
#include "engine/platform/screen.h"

#include <algorithm>
#include <cmath>

namespace dovra {

void Screen::SetSize(int width, int height) {
  width_ = std::max(1, width);
  height_ = std::max(1, height);
  // Insets that fitted the old height may exceed the new one, so they are clamped again.
  SetInterfaceInsets(insetTop_, insetBottom_);
}

void Screen::SetInterfaceInsets(float top, float bottom) {
  const float h = static_cast<float>(height_);
  insetTop_ = std::isfinite(top) ? std::clamp(top, 0.0f, h - 1.0f) : 0.0f;
  // With height 100 and top 80, a bottom of 50 becomes 19, leaving one pixel.
  insetBottom_ = std::isfinite(bottom) ? std::clamp(bottom, 0.0f, h - 1.0f - insetTop_) : 0.0f;
}

void Screen::SetDpi(float dpi) {
  if (std::isfinite(dpi) && dpi > 0) dpi_ = dpi;
}

}  // namespace dovra
