#pragma once
// MoverMissile: flies a rocket forward with a little noise, steering toward Target (given by
// the launcher or, with Seeker, found by the missile itself every DurationLock + 2 frames
// while it has none) and dropping it when it leaves the TargetLockDirection cone. It sets
// off its own damage member 0.5 s before LifeTime ends.
#include <cstdint>

#include "engine/core/math.h"
#include "engine/scene/ref.h"
#include "game/weapons/weapon_base.h"

namespace dovra {

class AudioSource;
class Rigidbody;

class MoverMissile : public WeaponBase {
 public:
  float Damping = 3.0f;             // steering rate, 1/s
  float Speed = 80.0f;
  float SpeedMax = 80.0f;
  float SpeedMult = 1.0f;           // Speed gained per second
  Vec3 Noise{20.0f, 20.0f, 20.0f};  // per-axis bound of the random velocity added each step
  float TargetLockDirection = 0.5f; // minimum cosine to keep or take a target
  int32_t DistanceLock = 70;        // search range, metres
  int32_t DurationLock = 40;        // frames between searches
  bool Seeker = false;
  float LifeTime = 5.0f;            // seconds
  bool locked = false;
  int32_t timetorock = 0;           // frame counter of the search
  float timeCount = 0.0f;
  float speedTemp = 0.0f;
  Ref<Rigidbody> rigidBody;
  Ref<AudioSource> Sound;
  bool IsUpgrationShown = false;

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void FixedUpdate() override;
  void Update() override;

 private:
  bool Idle() const;
  void Search();
};

}  // namespace dovra
