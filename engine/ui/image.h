#pragma once
// An image element of the interface: a coloured rectangle, optionally with a picture, that can
// be filled partly (health bars, timers).
#include <string>

#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace dovra {

class Image : public Component {
 public:
  float fillAmount = 1.0f;  // 0..1
  Vec4 color{1, 1, 1, 1};   // rgba, 0..1
  std::string sprite;       // picture path under content/, empty for a plain rectangle
  bool raycastTarget = true;
};

}  // namespace dovra
