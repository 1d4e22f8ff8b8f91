/*
 * Turns a screen size into a canvas's scale factor by blending the width and height ratios in log
 * space.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

namespace dovra {

float Canvas::ScaleFactor(float screenWidth, float screenHeight) const {
  return ScaleFactor(referenceResolution, match, screenWidth, screenHeight);
}

float Canvas::ScaleFactor(Vec2 reference, float match, float screenWidth, float screenHeight) {
  if (!(reference.x > 0) || !(reference.y > 0) || !(screenWidth > 0) || !(screenHeight > 0)) return 1.0f;
  const float m = std::clamp(std::isfinite(match) ? match : 0.5f, 0.0f, 1.0f);
  // Reference 1280x720, screen 2560x720 and match 0.5 give lw 1 and lh 0, so 2^0.5, about 1.41.
  const float lw = std::log2(screenWidth / reference.x);
  const float lh = std::log2(screenHeight / reference.y);
  return std::exp2(lw + (lh - lw) * m);
}

}  // namespace dovra
