#pragma once
// VrMissileMover: a missile hanging on a launcher until it is launched (Used). Each fixed step
// after launch it leaves its parent and flies along its local ForceAxis at Speed m/s; a locked
// missile (LockTarget type, LockedTarget, a target that still exists) also turns its flight
// axis toward LockedTragetNode by spherical interpolation (factor step × 5). It emits one
// particle per step on each of its effects and, at its first flying step, gets a
// VrDestroyBullet that ends it after DestroyTime seconds or when it strikes something outside
// its launcher's hierarchy (Root).
#include <cstdint>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace dovra {

class ParticleSystem;

class VrMissileMover : public Component {
 public:
  enum class MissileType : int32_t { LockTarget = 0, None = 1 };

  float Speed = 100.0f;               // m/s
  Vec3 ForceAxis{0.0f, 1.0f, 0.0f};   // local flight axis
  bool LockedTarget = false;
  float DestroyTime = 10.0f;          // seconds of flight
  TemplateRef BlastEffect;
  bool UseCustomPivot = false;
  Ref<GameObject> CustomPivot;
  std::vector<Ref<ParticleSystem>> MissileParticles;
  bool Used = false;                  // launched
  Ref<GameObject> LockedTragetNode;
  Vec3 direction{0.0f};
  Ref<GameObject> Root;               // root of the launcher's hierarchy, taken on creation
  MissileType _MissileType = MissileType::LockTarget;

  // Flying: launched and, for a lock-on missile, locked on a target that still exists.
  bool IsFlying() const;

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;

 private:
  bool armed_ = false;
};

template <class E>
struct EnumTraits;
template <>
struct EnumTraits<VrMissileMover::MissileType> {
  static const std::vector<std::pair<VrMissileMover::MissileType, const char*>>& Names();
};

}  // namespace dovra
