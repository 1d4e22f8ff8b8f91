#pragma once
// VrGunController: the player's rotary gun, aimed by the mouse. Each fixed step it turns the
// gun by the mouse axes (clamped), spins the barrel, and while "Fire1" is held counts up its
// spin-up: after GunDelayTime seconds it emits one muzzle particle per step and, every
// fireDelta seconds, spawns `projectile` at every spawn point with that point's rotation.
// The barrel spin RotorSpeed rises by RotorMul per step up to 50 while firing, else falls to 0.
//
// The aim angles start from the gun's local Euler angles (x pitch into MouseY, y yaw into
// MouseX).
//
// VrMiniGunSoundSystem: the gun's sound, pitch StartPitchValue + RotorSpeed / PitchMultiplier
// (at most 1) while the barrel turns, silent when it stands.
#include <vector>

#include "engine/assets/assets.h"
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace dovra {

class AudioSource;
class ParticleSystem;
template <class R>
class RecordBuilder;

struct ClampPositionX {
  float Max = 0.0f;
  float Min = 0.0f;
  static void Reflect(RecordBuilder<ClampPositionX>& b);
};
struct ClampPositionY {
  float Max = 0.0f;
  float Min = 0.0f;
  static void Reflect(RecordBuilder<ClampPositionY>& b);
};

class VrGunController : public Component {
 public:
  bool UseMouse = true;
  ClampPositionX _clampposx;  // yaw range, degrees
  ClampPositionY _clampposy;  // pitch range, degrees
  bool _InvertedMouse = false;
  float GunDelayTime = 5.0f;  // seconds of holding fire before bullets leave
  float MouseY = 0.0f, MouseX = 0.0f;
  Ref<ParticleSystem> GunFireParticle;
  float senstivity = 1.0f;
  float RotorSpeed = 0.0f;  // barrel spin, degrees per step, 0..50
  float RotorMul = 2.0f;
  Ref<GameObject> Gun;      // the barrel
  Vec3 Axis{0.0f, 1.0f, 0.0f};
  TemplateRef projectile;
  float fireDelta = 0.5f;   // seconds between volleys
  std::vector<Ref<GameObject>> SpawnPoints;
  float nextFire = 0.5f;
  float myTime = 0.0f;
  float delaytime = 0.0f;
  Vec3 BodyRotation{0.0f};

  void Start() override;
  void FixedUpdate() override;

 private:
  void Fire(bool held, float dt);
};

class VrMiniGunSoundSystem : public Component {
 public:
  Ref<VrGunController> _gunctrl;
  Ref<AudioSource> _Source;
  AudioClipRef Clip;
  float StartPitchValue = 0.5f;
  float PitchMultiplier = 100.0f;

  void Update() override;
};

}  // namespace dovra
