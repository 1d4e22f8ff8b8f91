#include "engine/platform/screen.h"

#include <algorithm>
#include <cmath>

namespace dovra {

void Screen::SetSize(int width, int height) {
  width_ = std::max(1, width);
  height_ = std::max(1, height);
}

void Screen::SetDpi(float dpi) {
  if (std::isfinite(dpi) && dpi > 0) dpi_ = dpi;
}

}  // namespace dovra
