#pragma once
// VrExplosionForce: carried by helicopter bullets and missiles. HitImpact is the health it
// takes from a helicopter it strikes (VrBodyExplosion); AIFreindly marks shots of computer-
// flown helicopters, which do not hurt each other. Entering a trigger tagged "ExplodeEffect"
// pushes every body within ExplosionRadius with an explosion force of ExplosionPower (upward
// modifier 3).
#include "engine/scene/component.h"

namespace dovra {

class VrExplosionForce : public Component {
 public:
  float ExplosionRadius = 50.0f;  // metres
  float ExplosionPower = 50.0f;   // N
  float HitImpact = 50.0f;        // health points
  bool AIFreindly = false;

  void OnTriggerEnter(const TriggerEvent& e) override;
};

}  // namespace dovra
