#pragma once
// VrElevateTorqueUI: a slider showing the player's engine level, ElevateTorque / 1000 + 0.1.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace dovra {

class Slider;
class Vr_Heli_Controller;

class VrElevateTorqueUI : public Component {
 public:
  Ref<Vr_Heli_Controller> VrH;
  float value1 = 0.0f;
  Ref<Slider> slideme;

  void Update() override;
};

}  // namespace dovra
