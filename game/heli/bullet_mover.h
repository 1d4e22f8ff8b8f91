#pragma once
// VrBulletMover: a helicopter bullet. On creation it finds its impact limiter (the object
// named `_name`) and moves under "GunParticlesParent" when that object exists; each fixed step
// it moves forward travelspeed m/s. Whatever it enters gets an impact effect
// (BlastEffectTemplate) at the bullet's position, handed to the limiter, which keeps at most
// four live effects (the oldest goes) and sparks its trails at the last impact for a moment.
//
// VrOptimizeEffect: the impact limiter. While Impacting (until `rester` passes delayEffect
// seconds after the last impact) every trail emits one particle per frame at `emitpoint`;
// otherwise the trails stop.
#include <string>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace dovra {

class ParticleSystem;

class VrOptimizeEffect : public Component {
 public:
  static constexpr size_t kLiveEffects = 4;

  std::vector<Ref<GameObject>> Effects;
  int32_t MaxCount = 4;  // not read: the cap is kLiveEffects
  std::vector<Ref<ParticleSystem>> Trails;
  bool Impacting = false;
  float rester = 0.0f;
  float delayEffect = 0.9f;
  Vec3 emitpoint{0.0f};

  // A new impact effect at `point`; the oldest beyond the cap is removed.
  void AddImpact(GameObject* effect, const Vec3& point);
  void Update() override;
};

class VrBulletMover : public Component {
 public:
  TemplateRef BlastEffectTemplate;
  std::string _name;
  float TrailStartTime = 0.5f;  // not read
  Ref<GameObject> optimize;
  float travelspeed = 50.0f;    // m/s
  Ref<GameObject> ParentObject;  // the helicopter that fired it

  void Awake() override;
  void FixedUpdate() override;
  void OnTriggerEnter(const TriggerEvent& e) override;
};

}  // namespace dovra
