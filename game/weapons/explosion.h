#pragma once
// Explosion: the blast of a bomb, rocket or shell. Every time its object is enabled (so also
// when it is reused from the pool) it plays its particles, shakes the camera, plays a sound
// and, for every collider within `Radius`, pushes its physics body, damages an enemy receiver
// with linear falloff (Damage at the centre, 0 at the edge, rounded halves to even) and lets
// the first collider decide whether the ground effect shows (not on vehicles or water).
// Structures and the drone are not damaged by the blast; an enemy with several colliders in
// range is damaged once per collider.
//
// With the remote upgrade switch on, the centre damage of a blast of the drone's weapons is the
// selected drone's damage for `WeaponType`, taken once per object before its first blast. A
// blast that is no drone weapon's (a vehicle's wreck, a structure) has DroneWeapon off and
// always deals its own Damage.
#include <cstdint>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "game/weapons/weapon_type.h"

namespace dovra {

class AudioSource;
class ParticleSystem;

class Explosion : public Component {
 public:
  dovra::WeaponType WeaponType = dovra::WeaponType::MiniGun;  // which drone damage applies
  int32_t Force = 0;                   // push force of the blast
  int32_t Radius = 0;                  // blast radius, metres
  std::vector<AudioClipRef> Sounds;    // one is played at the blast
  std::vector<AudioClipRef> SoundsFar; // instead, when the listener is beyond FarSoundDistance
  float FarSoundDistance = 60.0f;      // metres
  Ref<AudioSource> Sound;              // optional
  Vec3 ShakeForce{0.0f, 5.0f, 0.0f};   // camera-shake power
  int32_t Damage = 50;                 // damage at the centre
  Ref<dovra::ParticleSystem> ParticleSystem;  // optional
  Ref<dovra::ParticleSystem> GroundEffect;    // optional
  bool IsActive = false;               // the ground effect has been decided for this blast
  bool DroneWeapon = true;             // the blast of a drone weapon: takes the drone's damage

  static constexpr float kUpwardsModifier = 3.0f;  // metres below the blast the push comes from
  static constexpr size_t kMaxColliders = 256;      // colliders one blast can reach

  // The falloff: clamp(1 − distance / radius, 0, 1) × damage, rounded halves to even.
  static int32_t DamageAt(float distance, int32_t radius, int32_t damage);

  void Start() override;
  void OnEnable() override;

 private:
  void TakeUpgrade();
  void Blast();
  bool upgradeTaken_ = false;
};

}  // namespace dovra
