#include "engine/audio/audio_system.h"

#include "engine/audio/audio_source.h"
#include "engine/scene/game_object.h"

#include <utility>

namespace dovra {
namespace {

// Without a front end nothing takes the commands, and the history only serves tests: both keep
// their latest entries only, so hours of play do not pile them up. A front end takes the
// commands every frame, far below the limit.
constexpr size_t kCommandsKept = 1024;
constexpr size_t kHistoryKept = 256;

template <class T>
void Append(std::vector<T>& v, T item, size_t kept) {
  if (v.size() >= 2 * kept) v.erase(v.begin(), v.end() - static_cast<std::ptrdiff_t>(kept));
  v.push_back(std::move(item));
}

}  // namespace

void AudioSystem::Register(AudioSource& s) {
  // Sources are otherwise dropped only when a front end asks for the voices; a reference to a
  // destroyed source keeps its whole allocation alive.
  if (sources_.size() == sources_.capacity() && !sources_.empty())
    std::erase_if(sources_, [](const Ref<AudioSource>& r) { return !r; });
  sources_.emplace_back(&s);
}

void AudioSystem::OnPlay(const AudioSource& s, const AudioClipRef& clip, float volume, float pitch, bool loop) {
  Append(commands_, {AudioCommand::Play, &s, clip, volume, pitch, loop, s.spatialBlend, s.transform().position()},
         kCommandsKept);
  Append(history_, clip, kHistoryKept);
}
void AudioSystem::OnStop(const AudioSource& s) { Append(commands_, {AudioCommand::Stop, &s, nullptr}, kCommandsKept); }
void AudioSystem::OnPause(const AudioSource& s, bool paused) {
  Append(commands_, {paused ? AudioCommand::Pause : AudioCommand::Resume, &s, nullptr}, kCommandsKept);
}
void AudioSystem::OnOneShot(const AudioSource& s, const AudioClipRef& clip, float volume, float pitch) {
  Append(commands_, {AudioCommand::OneShot, &s, clip, volume, pitch, false, s.spatialBlend, s.transform().position()},
         kCommandsKept);
  Append(history_, clip, kHistoryKept);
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
