#pragma once
// SoundOnEnable: starts an audio source whenever its object comes into play and stops it when
// the object leaves, if the player's sound switch is on (the "Sound" setting). It carries the
// sounds that belong to an object's presence rather than to an event: a vehicle's engine, the
// drone's rotors, a bomb's whistle as it falls, a blast's bang (pooled objects sound again each
// time they are revived). The source itself should not play on awake, so that the switch holds.
//
// With a FarClip, an object that comes into play farther than FarDistance from the listener
// plays that clip instead of the source's own (a distant blast is heard as its rumble only).
#include "engine/assets/assets.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace dovra {

class AudioSource;

class SoundOnEnable : public Component {
 public:
  Ref<AudioSource> Source;   // this object's audio source when unset
  AudioClipRef FarClip;      // optional
  float FarDistance = 60.0f; // metres

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  AudioClipRef nearClip_;  // the source's own clip, taken at Awake
};

}  // namespace dovra
