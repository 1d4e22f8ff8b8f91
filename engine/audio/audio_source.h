#pragma once
// Plays audio clips. The model keeps what plays and for how long (real time, scaled by
// pitch); the desktop front end makes it audible.
//
// A source plays only while enabled on an active object: Play elsewhere is ignored, and
// disabling or deactivating it stops it. With `playOnAwake` it plays its clip whenever it
// becomes enabled on an active object (so a pooled effect sounds again each time it is
// revived).
#include "engine/assets/assets.h"
#include "engine/scene/component.h"

namespace dovra {

class AudioSource : public Component {
 public:
  AudioClipRef clip;
  bool loop = false;
  bool playOnAwake = false;
  bool mute = false;
  float volume = 1.0f;
  float pitch = 1.0f;
  float spatialBlend = 0.0f;  // 0: heard the same everywhere; 1: placed in 3D around the listener

  void Play();
  void Stop();
  void Pause();
  void UnPause();
  void PlayOneShot(const AudioClipRef& oneShot, float volumeScale = 1.0f);
  bool isPlaying() const;
  // Seconds into the clip.
  double time() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  double startedAt_ = -1.0;  // real time when the current play began (adjusted for pauses)
  double pausedAt_ = -1.0;
  bool playing_ = false;
};

}  // namespace dovra
