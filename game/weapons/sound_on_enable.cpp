/*
 * Chooses between an object's normal and distant clip each time it is enabled, then plays it
 * unless the sound preference is nonzero.
 */
#include "game/weapons/sound_on_enable.h"

#include <glm/geometric.hpp>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/game_object.h"
#include "game/level/pref_keys.h"

namespace dovra {

void SoundOnEnable::Awake() {
  if (!Source) Source = GetComponent<AudioSource>();
  if (AudioSource* s = Source.get()) nearClip_ = s->clip;
}

void SoundOnEnable::OnEnable() {
  AudioSource* s = Source.get();
  if (!s || rt().prefs().GetInt(prefs::kSoundSave, 0) != 0) return;
  if (FarClip) {
    const AudioListener* ear = AudioListener::main(rt());
    const bool far = ear && glm::distance(ear->transform().position(), s->transform().position()) > FarDistance;
    // The clip is assigned on both branches because a pooled source may still hold FarClip from an
    // earlier, distant use.
    if (far || nearClip_) s->clip = far ? FarClip : nearClip_;
  }
  s->Play();
}

void SoundOnEnable::OnDisable() {
  if (AudioSource* s = Source.get()) s->Stop();
}

}  // namespace dovra
