/*
 * Mirrors a helicopter's engine level on a slider every frame; a level of 500 gives 0.6.
 */
#include "game/heli/elevate_torque_ui.h"

#include "engine/ui/slider.h"
#include "game/heli/heli_controller.h"

namespace dovra {

void VrElevateTorqueUI::Update() {
  if (!VrH) return;
  value1 = VrH->ElevateTorque / 1000.0f + 0.1f;
  if (slideme) slideme->SetValue(value1);
}

}  // namespace dovra
