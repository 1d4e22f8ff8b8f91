/*
 * Aims and fires a rotary gun in the fixed step, and derives its sound from the barrel spin. A
 * step turns the aim, rotates the barrel at the speed left by the previous step, runs Fire and
 * then updates RotorSpeed, which the sound component reads in its own Update.
 */
#include "game/heli/gun_controller.h"

#include "engine/audio/audio_source.h"
#include "engine/input/input.h"
#include "engine/reflect/codec.h"
#include "engine/render/particle_system.h"
#include "engine/runtime/runtime.h"

namespace dovra {

void ClampPositionX::Reflect(RecordBuilder<ClampPositionX>& b) {
  b.Field("Max", &ClampPositionX::Max).Field("Min", &ClampPositionX::Min);
}
void ClampPositionY::Reflect(RecordBuilder<ClampPositionY>& b) {
  b.Field("Max", &ClampPositionY::Max).Field("Min", &ClampPositionY::Min);
}

void VrGunController::Start() {
  const Vec3 e = transform().localEulerAngles();
  // Wrapped to the range around zero so that limits with a negative end work: 350 degrees becomes
  // -10.
  MouseY = WrapAngle180(e.x);
  MouseX = WrapAngle180(e.y);
}

void VrGunController::FixedUpdate() {
  Input& in = rt().Get<Input>();
  const float dt = rt().time().fixedDeltaTime;
  if (UseMouse) {
    MouseY += in.GetAxis("Mouse Y") * senstivity;
    MouseX += in.GetAxis("Mouse X") * senstivity;
    // std::clamp needs its lower bound first, so the limits are sorted and Max and Min may be
    // entered either way round.
    MouseY = std::clamp(MouseY, std::min(_clampposy.Min, _clampposy.Max), std::max(_clampposy.Min, _clampposy.Max));
    MouseX = std::clamp(MouseX, std::min(_clampposx.Min, _clampposx.Max), std::max(_clampposx.Min, _clampposx.Max));
    const float roll = transform().localEulerAngles().z;
    transform().SetLocalEulerAngles(Vec3(_InvertedMouse ? -MouseY : MouseY, MouseX, roll));
  }
  if (GameObject* g = Gun.get()) g->transform().Rotate(Axis * RotorSpeed);
  const bool held = in.GetButton("Fire1");
  Fire(held, dt);
  RotorSpeed = held ? std::min(RotorSpeed + RotorMul, 50.0f) : std::max(RotorSpeed - RotorMul, 0.0f);
}

void VrGunController::Fire(bool held, float dt) {
  myTime += dt;
  if (!held) {
    // Releasing fire restarts the spin-up delay, while myTime keeps running towards the next
    // volley.
    delaytime = 0.0f;
    if (GunFireParticle) GunFireParticle->Stop();
    return;
  }
  delaytime += dt;
  if (delaytime <= GunDelayTime) return;
  if (GunFireParticle) GunFireParticle->Emit(1);
  if (myTime <= nextFire) return;
  nextFire = myTime + fireDelta;
  if (projectile)
    for (auto& sp : SpawnPoints)
      if (GameObject* p = sp.get()) rt().Instantiate(projectile, p->transform().position(), p->transform().rotation());
  // Rebases the clock: with myTime 0.52 and fireDelta 0.5, nextFire goes to 1.02, then back to 0.5
  // as myTime restarts at 0.
  nextFire -= myTime;
  myTime = 0.0f;
}

void VrMiniGunSoundSystem::Update() {
  AudioSource* src = _Source.get();
  VrGunController* gun = _gunctrl.get();
  if (!src || !gun) return;
  if (src->clip != Clip) src->clip = Clip;
  if (gun->RotorSpeed > 0.0f) {
    const float divisor = PitchMultiplier != 0.0f ? PitchMultiplier : 1.0f;
    // With the default values, the full spin of 50 gives 0.5 + 50 / 100, exactly the limit of 1.
    src->pitch = std::min(StartPitchValue + gun->RotorSpeed / divisor, 1.0f);
    if (!src->isPlaying()) src->Play();
  } else if (src->isPlaying()) {
    src->Stop();
  }
}

}  // namespace dovra
