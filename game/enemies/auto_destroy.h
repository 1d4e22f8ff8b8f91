#pragma once
// AutoDestroy: removes its object 2.5 s (game time) after it starts: short-lived props such as
// dropped flares or wreck smoke.
#include "engine/scene/component.h"

namespace dovra {

class AutoDestroy : public Component {
 public:
  static constexpr double kLifetime = 2.5;  // seconds of game time

  void Start() override;
};

}  // namespace dovra
