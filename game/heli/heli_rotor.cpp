/*
 * Turns the object each fixed step by an amount taken from whichever controller is set; with
 * neither set, the object is not turned.
 */
#include "game/heli/heli_rotor.h"

#include "engine/scene/game_object.h"
#include "game/heli/ai_heli_controller.h"
#include "game/heli/heli_controller.h"

namespace dovra {

void Vr_Rotor::FixedUpdate() {
  float level = 0.0f;
  if (Heli_controller)
    level = Heli_controller->ElevateTorque;
  else if (AI_Heli_controller)
    level = AI_Heli_controller->ElevateTorque;
  else
    return;
  RotorSpeed = level < 50.0f ? level : 500.0f;
  transform().Rotate(Axis * RotorSpeed);
}

}  // namespace dovra
