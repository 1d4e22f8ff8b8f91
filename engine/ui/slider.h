#pragma once
// A slider of the interface.
#include <functional>
#include <vector>

#include "engine/scene/component.h"

namespace dovra {

class Slider : public Component {
 public:
  float minValue = 0.0f;
  float maxValue = 1.0f;
  float value = 0.0f;
  std::vector<std::function<void(float)>> onValueChanged;
  void SetValue(float v);
};

}  // namespace dovra
