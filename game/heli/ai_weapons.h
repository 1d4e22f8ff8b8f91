#pragma once
// The weapons of a computer-flown helicopter, both driven by its OpenFire flag.
//
// VrGunAI: while OpenFire is on, after DelayTime seconds of it, the gun particles play and
// every frame a bullet (bulletTemplate) leaves every spawn point with that point's rotation,
// marked AI-friendly and with the helicopter as its ParentObject. While it is off the
// particles are stopped and hidden and the count starts again.
// VrMissileLaucherAI: collects the missiles among its children at start; 0.1 s later and then
// every TargetDelay seconds, while OpenFire is on, it launches the next one (AI-friendly).
#include <cstdint>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace dovra {

class ParticleSystem;
class Vr_AI_Heli_Controller;
class VrMissileMover;

class VrGunAI : public Component {
 public:
  float DelayTime = 0.0f;  // seconds of OpenFire before the gun fires
  float Counter = 0.0f;
  bool Shoot = false;      // not read
  TemplateRef bulletTemplate;
  std::vector<Ref<GameObject>> spawnpoints;
  Ref<Vr_AI_Heli_Controller> AI_heli;
  std::vector<Ref<ParticleSystem>> _GunParticles;

  void Start() override;
  void Update() override;

 private:
  void StopParticles();
};

class VrMissileLaucherAI : public Component {
 public:
  std::vector<Ref<VrMissileMover>> missles;
  Ref<Vr_AI_Heli_Controller> heliAI;
  std::vector<Ref<VrMissileMover>> missleslist;
  int32_t currentmissleindex = 0;
  float TargetDelay = 0.1f;  // seconds between launches

  void Start() override;
  void Launch();
};

}  // namespace dovra
