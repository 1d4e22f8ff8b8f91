#include "engine/audio/audio_system.h"

#include <utility>

namespace dovra {

void AudioSystem::OnPlay(const AudioSource& s, const AudioClipRef& clip, float volume, float pitch, bool loop) {
  commands_.push_back({AudioCommand::Play, &s, clip, volume, pitch, loop});
  history_.push_back(clip);
}
void AudioSystem::OnStop(const AudioSource& s) { commands_.push_back({AudioCommand::Stop, &s, nullptr}); }
void AudioSystem::OnPause(const AudioSource& s, bool paused) {
  commands_.push_back({paused ? AudioCommand::Pause : AudioCommand::Resume, &s, nullptr});
}
void AudioSystem::OnOneShot(const AudioSource& s, const AudioClipRef& clip, float volume, float pitch) {
  commands_.push_back({AudioCommand::OneShot, &s, clip, volume, pitch, false});
  history_.push_back(clip);
}

}  // namespace dovra
