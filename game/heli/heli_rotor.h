#pragma once
// Vr_Rotor: spins its object about Axis by RotorSpeed degrees per fixed step (local axes).
// RotorSpeed follows the engine level of the player's helicopter (Heli_controller), else of a
// computer-flown one (AI_Heli_controller): the level itself below 50, 500 from 50 up.
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace dovra {

class Vr_Heli_Controller;
class Vr_AI_Heli_Controller;

class Vr_Rotor : public Component {
 public:
  float RotorSpeed = 50.0f;  // degrees per fixed step
  Vec3 Axis{0.0f, 1.0f, 0.0f};
  Ref<Vr_Heli_Controller> Heli_controller;
  Ref<Vr_AI_Heli_Controller> AI_Heli_controller;

  void FixedUpdate() override;
};

}  // namespace dovra
