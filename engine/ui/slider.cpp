#include "engine/ui/slider.h"

#include <algorithm>

namespace dovra {

void Slider::SetValue(float v) {
  v = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
  if (v == value) return;
  value = v;
  auto copy = onValueChanged;
  for (auto& f : copy) f(value);
}

}  // namespace dovra
