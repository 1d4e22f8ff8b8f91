#pragma once
// VrBodyExplosion: a helicopter's health. What enters one of the helicopter's triggers costs
// health: a shot (VrExplosionForce) its HitImpact, anything else the helicopter's speed ×
// healthImpact (a hard landing, a crash). A computer-flown helicopter ignores shots of its
// own side (AIFreindly) and missiles still on their launcher, and of other things counts only
// objects tagged "ExplodedObject", "Ground" or "Player". No helicopter is hurt by a shot from
// its own hierarchy.
//
// Below 0.1 health it explodes: BlastEffect (removed after 10 s) and one debris template of
// ExplodedObject, chosen at random and spinning about a random axis at a random speed, appear
// at its position; then the helicopter is removed, or only deactivated when it is the player's
// (Player set), which the reload watcher reacts to.
//
// The speed of a crash is the body's speed as it came in: contacts are resolved within the
// physics step, before the trigger's enter call, which would otherwise see a body the ground
// has already stopped. So the larger of the speed before the step and the speed now counts.
#include <vector>

#include "engine/assets/assets.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace dovra {

class Rigidbody;

class VrBodyExplosion : public Component {
 public:
  Ref<Rigidbody> body;
  Ref<GameObject> Player;
  float healthImpact = 0.5f;
  float MaxHealth = 100.0f;
  TemplateRef BlastEffect;
  std::vector<TemplateRef> ExplodedObject;

  void OnTriggerEnter(const TriggerEvent& e) override;
  void FixedUpdate() override;
  void Update() override;

 private:
  bool exploded_ = false;
  float speedBeforeStep_ = 0.0f;  // m/s, taken before each physics step
};

}  // namespace dovra
