/*
 * Keeps one source's playback as two real-time stamps and passes each change on to AudioSystem as
 * a command. The position is not counted up per frame but worked out on demand from the start
 * stamp. playing_ stays true after an unlooped clip has run out; isPlaying finds the end by
 * comparing elapsed time with the clip's length.
 */
#include "engine/audio/audio_source.h"

#include <cmath>

#include "engine/audio/audio_system.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/game_object.h"

namespace dovra {

void AudioSource::Awake() { rt().Get<AudioSystem>().Register(*this); }

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::Play() {
  if (!clip || !enabled() || !gameObject().activeInHierarchy()) return;
  playing_ = true;
  pausedAt_ = -1.0;
  startedAt_ = rt().time().realtimeSinceStartup;
  rt().Get<AudioSystem>().OnPlay(*this, clip, volume, pitch, loop);
}

void AudioSource::Stop() {
  if (!playing_) return;
  playing_ = false;
  pausedAt_ = -1.0;
  rt().Get<AudioSystem>().OnStop(*this);
}

void AudioSource::Pause() {
  if (!playing_ || pausedAt_ >= 0) return;
  pausedAt_ = rt().time().realtimeSinceStartup;
  rt().Get<AudioSystem>().OnPause(*this, true);
}

void AudioSource::UnPause() {
  if (!playing_ || pausedAt_ < 0) return;
  // Move the start on by the length of the pause, so that paused time does not count: started at
  // 10, paused at 12 and resumed at 15 gives a start of 13, still 2 seconds in.
  startedAt_ += rt().time().realtimeSinceStartup - pausedAt_;
  pausedAt_ = -1.0;
  rt().Get<AudioSystem>().OnPause(*this, false);
}

void AudioSource::PlayOneShot(const AudioClipRef& oneShot, float volumeScale) {
  if (!oneShot) return;
  rt().Get<AudioSystem>().OnOneShot(*this, oneShot, volume * volumeScale, pitch);
}

double AudioSource::time() const {
  if (!playing_ || !clip) return 0.0;
  const double now = pausedAt_ >= 0 ? pausedAt_ : rt().time().realtimeSinceStartup;
  double t = (now - startedAt_) * std::abs(pitch);
  if (loop && clip->length > 0) t = std::fmod(t, clip->length);
  return t;
}

bool AudioSource::isPlaying() const {
  if (!playing_ || !clip) return false;
  if (pausedAt_ >= 0) return false;
  if (loop) return true;
  return (rt().time().realtimeSinceStartup - startedAt_) * std::abs(pitch) < clip->length;
}

}  // namespace dovra
