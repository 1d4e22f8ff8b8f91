#include "engine/audio/audio_system.h"

#include "engine/audio/audio_source.h"
#include "engine/scene/game_object.h"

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

std::vector<AudioVoice> AudioSystem::Voices() {
  std::erase_if(sources_, [](const Ref<AudioSource>& s) { return !s; });
  std::vector<AudioVoice> out;
  for (auto& ref : sources_) {
    const AudioSource* s = ref.get();
    if (!s->isActiveAndEnabled() || !s->isPlaying()) continue;
    out.push_back({s, s->clip, s->time(), s->mute ? 0.0f : s->volume, s->pitch, s->loop, s->spatialBlend,
                   s->transform().position()});
  }
  return out;
}

}  // namespace dovra
