#pragma once
// Plays audio clips. The model keeps what plays and for how long (real time, scaled by
// pitch); the desktop front end makes it audible.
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

  void Play();
  void Stop();
  void Pause();
  void UnPause();
  void PlayOneShot(const AudioClipRef& oneShot, float volumeScale = 1.0f);
  bool isPlaying() const;
  // Seconds into the clip.
  double time() const;

  void Awake() override;
  void OnDisable() override;

 private:
  double startedAt_ = -1.0;  // real time when the current play began (adjusted for pauses)
  double pausedAt_ = -1.0;
  bool playing_ = false;
};

}  // namespace dovra
