#pragma once
// An image element of the interface: a coloured rectangle, optionally with a picture, that can
// be filled partly (health bars, timers). With raycastTarget it takes pointer presses (and
// blocks what lies underneath); see pointer_handler.h.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace dovra {

// How a partial fill is cut: from the left edge, from the bottom edge, or clockwise from the
// top around the centre.
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Component {
 public:
  float fillAmount = 1.0f;  // 0..1
  Vec4 color{1, 1, 1, 1};   // rgba, 0..1
  std::string sprite;       // picture path under content/, empty for a plain rectangle
  bool raycastTarget = true;
  FillMethod fillMethod = FillMethod::Horizontal;
};

template <class E>
struct EnumTraits;
template <>
struct EnumTraits<FillMethod> {
  static const std::vector<std::pair<FillMethod, const char*>>& Names();
};

}  // namespace dovra
