/*
 * Drives the pitch and clip of an engine sound from a helicopter's ignition flag and
 * ElevateTorque. The pitch stored in the audio source doubles as state: Update reads it back to
 * decide when to switch clips, hold or stop.
 */
#include "game/heli/heli_audio_system.h"

#include "engine/audio/audio_source.h"
#include "engine/scene/game_object.h"
#include "game/heli/ai_heli_controller.h"
#include "game/heli/heli_controller.h"

namespace dovra {

void Vr_Heli_Audio_System::Start() {
  if (auto* own = GetComponent<Vr_Heli_Controller>()) helictrl = own;
  if (AudioSource* src = Heli_Sound_Source.get()) {
    src->clip = MidPitch;
    src->pitch = StartPitchValue;
  }
}

void Vr_Heli_Audio_System::Update() {
  AudioSource* src = Heli_Sound_Source.get();
  if (!src) return;
  bool ignition = false;
  float level = 0.0f;
  if (helictrl) {
    ignition = helictrl->Iginition;
    level = helictrl->ElevateTorque;
  } else if (Aihelictrl) {
    ignition = Aihelictrl->Iginition;
    level = Aihelictrl->ElevateTorque;
  } else {
    return;
  }
  const float divisor = PitchMutiplier != 0.0f ? PitchMutiplier : 1.0f;
  // Playback restarts only if the source was already playing, so switching the clip does not start
  // a silent engine.
  auto switchTo = [&](const AudioClipRef& clip) {
    const bool was = src->isPlaying();
    src->clip = clip;
    if (was) src->Play();
  };
  if (ignition) {
    // Once the pitch reaches 1 it is no longer recomputed, so it holds there while ignition stays
    // on.
    if (src->pitch < 1.0f) src->pitch = StartPitchValue + level / divisor;
    if (src->clip == MidPitch && src->pitch > 0.9f && HighPitch) switchTo(HighPitch);
    if (!src->isPlaying()) src->Play();
    return;
  }
  // Vr_Heli_Controller cuts its level to 50 when ignition goes off, so the pitch follows the
  // run-down from there.
  if (src->pitch > 0.0f && level < 50.0f) src->pitch = StartPitchValue + level / divisor;
  if (src->pitch < 0.7f && src->clip != MidPitch) switchTo(MidPitch);
  if (src->pitch <= StartPitchValue) {
    if (src->isPlaying()) src->Stop();
    return;
  }
  if (!src->isPlaying()) src->Play();
}

}  // namespace dovra
