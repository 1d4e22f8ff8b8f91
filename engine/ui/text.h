#pragma once
// A text element of the interface, drawn inside its object's rectangle. It does not take
// pointer presses.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace dovra {

// Where the text sits in its rectangle.
enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

class Text : public Component {
 public:
  std::string text;
  Vec4 color{1, 1, 1, 1};
  int fontSize = 24;  // reference pixels (1280x720 canvas)
  TextAnchor alignment = TextAnchor::MiddleCenter;
};

template <class E>
struct EnumTraits;
template <>
struct EnumTraits<TextAnchor> {
  static const std::vector<std::pair<TextAnchor, const char*>>& Names();
};

}  // namespace dovra
