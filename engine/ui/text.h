#pragma once
// A text element of the interface.
#include <string>

#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace dovra {

class Text : public Component {
 public:
  std::string text;
  Vec4 color{1, 1, 1, 1};
  int fontSize = 24;  // reference pixels (1280x720 canvas)
};

}  // namespace dovra
