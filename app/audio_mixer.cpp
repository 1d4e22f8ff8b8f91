/*
 * Plays the sound commands that the engine's sources queued, on SDL_mixer channels. Each Update
 * takes the commands, starts or changes channels, then refreshes volume and pan for the sources
 * still sounding and forgets finished channels. The link between the two sides is channelOf_,
 * which gives a source the one channel that later commands reach; one-shots are never entered
 * there. Chunks are loaded on first use, cached by path and pitch, and kept until the destructor.
 * Open must succeed before anything is heard.
 */
#include "app/audio_mixer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/game_object.h"

namespace dovra::app {

namespace {
constexpr int kChannels = 32;
}  // namespace

StereoGain Spatialise(const Vec3& source, float spatialBlend, const Vec3& ear, const Vec3& earRight) {
  const float blend = std::clamp(spatialBlend, 0.0f, 1.0f);
  // A blend of 0 returns the defaults, 1 for the volume and both ears, wherever the source is.
  if (blend <= 0.0f) return {};
  const Vec3 offset = source - ear;
  const float d = glm::length(offset);
  StereoGain placed;
  if (d > kFullVolumeDistance) {
    // The edge factor brings the inverse fall-off down to 0 at the hearing distance, where 8 / 400
    // alone would still leave 0.02. At 16 metres the volume is 8 / 16 * (1 - 8 / 392), about 0.49.
    const float edge = std::clamp(1.0f - (d - kFullVolumeDistance) / (kHearingDistance - kFullVolumeDistance), 0.0f, 1.0f);
    placed.volume = kFullVolumeDistance / d * edge;
  }
  // At the listener itself there is no direction to divide out, so both ears keep 1.
  if (d > 1e-4f) {
    const float side = std::clamp(glm::dot(offset / d, earRight), -1.0f, 1.0f);  // -1 left .. 1 right
    const float angle = (side + 1.0f) * 0.25f * glm::pi<float>();               // 0 .. pi/2
    // The factor sqrt(2) makes a centred source 1 in both ears, and the cap holds the nearer ear
    // at 1. With side 0.5 the angle is 67.5 degrees: left is about 0.54, right is capped to 1.
    placed.left = std::min(1.0f, std::sqrt(2.0f) * std::cos(angle));
    placed.right = std::min(1.0f, std::sqrt(2.0f) * std::sin(angle));
  }
  auto mix = [blend](float v) { return 1.0f - blend + blend * v; };
  return {mix(placed.volume), mix(placed.left), mix(placed.right)};
}

std::vector<int16_t> ResampleForPitch(const int16_t* samples, size_t frames, int channels, float pitch) {
  if (pitch <= 0.0f || channels < 1 || frames == 0) return std::vector<int16_t>(samples, samples + frames * std::max(channels, 1));
  // Pitch 2 turns 100 frames into 50; a very short clip still gives one frame.
  const size_t out = std::max<size_t>(1, static_cast<size_t>(static_cast<double>(frames) / pitch));
  std::vector<int16_t> r(out * static_cast<size_t>(channels));
  for (size_t i = 0; i < out; ++i) {
    const double src = static_cast<double>(i) * pitch;
    // Both indices stop at the last frame, so the end repeats it instead of reading past the
    // input. With 4 frames at pitch 0.5, output frame 7 falls at 3.5 and uses frame 3 twice.
    const size_t i0 = std::min(frames - 1, static_cast<size_t>(src));
    const size_t i1 = std::min(frames - 1, i0 + 1);
    const double t = src - static_cast<double>(i0);
    for (int c = 0; c < channels; ++c) {
      const double v = samples[i0 * channels + c] * (1.0 - t) + samples[i1 * channels + c] * t;
      r[i * channels + c] = static_cast<int16_t>(std::lround(v));
    }
  }
  return r;
}

AudioMixer::AudioMixer(Runtime& rt) : rt_(rt) {}

AudioMixer::~AudioMixer() {
  if (!open_) return;
  // Playback stops before the chunks are freed, and they are freed while the mixer is still open.
  // For a resampled chunk this frees only the header; its samples go with the Clip.
  Mix_HaltChannel(-1);
  for (auto& [k, c] : clips_)
    if (c->chunk) Mix_FreeChunk(c->chunk);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioMixer::Open() {
  auto tryOpen = [&]() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
      // Undoes this attempt's init, so that the second attempt starts the audio subsystem anew
      // with the dummy driver.
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    return true;
  };
  open_ = tryOpen();
  if (!open_) {
    rt_.log().Warning(std::string("Audio: no sound device (") + SDL_GetError() + "); playing silently");
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    open_ = tryOpen();
  }
  if (!open_) {
    rt_.log().Error(std::string("Audio: cannot open even the silent driver: ") + SDL_GetError());
    return false;
  }
  const char* d = SDL_GetCurrentAudioDriver();
  driver_ = d ? d : "";
  int ch = 0;
  // The device may be opened with other settings than those asked for; ChunkFor relies on the real
  // format and channel count.
  Mix_QuerySpec(&frequency_, &format_, &ch);
  channels_ = ch;
  Mix_AllocateChannels(kChannels);
  return true;
}

Mix_Chunk* AudioMixer::ChunkFor(const std::string& path, float pitch) {
  // Rounding to hundredths lets near-equal pitches share a cached copy: 1.234 and 1.23 both give
  // 123. The range is 0.01 to 4.
  const int hundredths = std::clamp(static_cast<int>(std::lround(pitch * 100.0f)), 1, 400);
  const bool resample = hundredths != 100 && format_ == AUDIO_S16SYS;
  const std::string key = path + "@" + std::to_string(resample ? hundredths : 100);
  auto it = clips_.find(key);
  // A failed load is cached too, as a null chunk, so it is logged once and not tried again.
  if (it != clips_.end()) return it->second->chunk;
  auto clip = std::make_unique<Clip>();
  if (!resample) {
    clip->chunk = Mix_LoadWAV(rt_.assets().FullPath(path).c_str());
    // The recursive call asks for pitch 1, which never resamples, so it goes one level deep.
    if (!clip->chunk) rt_.log().Error("Audio: clip " + path + " cannot be read: " + Mix_GetError());
  } else if (Mix_Chunk* base = ChunkFor(path, 1.0f)) {
    const size_t frames = base->alen / (sizeof(int16_t) * static_cast<size_t>(channels_));
    clip->samples = ResampleForPitch(reinterpret_cast<const int16_t*>(base->abuf), frames, channels_, hundredths / 100.0f);
    // The mixer plays straight from this buffer without copying it, so samples must not change or
    // be freed while the chunk exists.
    clip->chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(clip->samples.data()),
                                    static_cast<Uint32>(clip->samples.size() * sizeof(int16_t)));
  }
  Mix_Chunk* c = clip->chunk;
  clips_.emplace(key, std::move(clip));
  return c;
}

void AudioMixer::Apply(int channel, float volume, const StereoGain& place) {
  Mix_Volume(channel, static_cast<int>(std::clamp(volume * place.volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
  auto byte = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  Mix_SetPanning(channel, byte(place.left), byte(place.right));  // 255, 255 removes the pan
}

bool AudioMixer::Ear(Vec3& position, Vec3& right) const {
  position = Vec3(0.0f);
  right = Vec3(1.0f, 0.0f, 0.0f);
  const AudioListener* listener = AudioListener::main(rt_);
  if (!listener) return false;
  // The defaults set above stay in place when there is no listener, so the caller never reads
  // unset vectors.
  position = listener->transform().position();
  right = listener->transform().right();
  return true;
}

int AudioMixer::Start(Mix_Chunk* chunk, bool loop, float volume, const StereoGain& place) {
  if (!chunk) return -1;
  int ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
  if (ch < 0) {  // every channel busy: take more
    // Passing -1 only asks for the current count, so 32 channels become 40.
    Mix_AllocateChannels(Mix_AllocateChannels(-1) + 8);
    ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
  }
  if (ch >= 0) {
    Apply(ch, volume, place);
    // A sound started in the background is held at once and begins when SetSuspended(false)
    // resumes the channels.
    if (suspended_) Mix_Pause(ch);
  }
  return ch;
}

void AudioMixer::SetSuspended(bool suspended) {
  if (suspended == suspended_ || !open_) return;
  suspended_ = suspended;
  if (suspended) Mix_Pause(-1);
  else Mix_Resume(-1);
}

void AudioMixer::Update() {
  AudioSystem& sys = rt_.Get<AudioSystem>();
  // Taken before the open check, so commands do not pile up when there is no device.
  auto commands = sys.TakeCommands();
  if (!open_) return;
  const float master = std::clamp(sys.listenerVolume, 0.0f, 1.0f);
  Vec3 ear, earRight;
  const bool placed = Ear(ear, earRight);  // without a listener nothing is placed
  auto stop = [&](const AudioSource* s) {
    auto it = channelOf_.find(s);
    if (it == channelOf_.end()) return;
    Mix_HaltChannel(it->second);
    channelOf_.erase(it);
  };
  for (const AudioCommand& c : commands) {
    switch (c.kind) {
      case AudioCommand::Play:
        stop(c.source);
        if (c.clip) {
          const int ch = Start(ChunkFor(c.clip->path, c.pitch), c.loop, c.volume * master,
                               Spatialise(c.position, placed ? c.spatialBlend : 0.0f, ear, earRight));
          if (ch >= 0) {
            // A finished channel can still be listed under its old source when the mixer hands it
            // out again. Without this, a Stop for the old source would cut off the new sound.
            for (auto it = channelOf_.begin(); it != channelOf_.end();)  // a reused channel
              it = it->second == ch ? channelOf_.erase(it) : std::next(it);
            channelOf_[c.source] = ch;
          }
        }
        break;
      case AudioCommand::Stop: stop(c.source); break;
      case AudioCommand::Pause:
        if (auto it = channelOf_.find(c.source); it != channelOf_.end()) Mix_Pause(it->second);
        break;
      case AudioCommand::Resume:
        // While suspended the channel stays paused; the return to the foreground resumes it.
        if (auto it = channelOf_.find(c.source); it != channelOf_.end() && !suspended_) Mix_Resume(it->second);
        break;
      case AudioCommand::OneShot:
        if (c.clip) {
          const int ch = Start(ChunkFor(c.clip->path, c.pitch), false, c.volume * master,
                               Spatialise(c.position, placed ? c.spatialBlend : 0.0f, ear, earRight));
          // If no channel was found, ch is -1 and matches no entry.
          for (auto it = channelOf_.begin(); it != channelOf_.end();)
            it = it->second == ch ? channelOf_.erase(it) : std::next(it);
        }
        break;
    }
  }
  // Follow the playing sources' volumes and places (an engine drives by, the drone turns);
  // forget channels that finished.
  for (const AudioVoice& v : sys.Voices()) {
    auto it = channelOf_.find(v.source);
    if (it == channelOf_.end()) continue;
    Apply(it->second, v.volume * master, Spatialise(v.position, placed ? v.spatialBlend : 0.0f, ear, earRight));
  }
  // A paused channel still counts as playing, so its source keeps it and can resume.
  for (auto it = channelOf_.begin(); it != channelOf_.end();)
    it = Mix_Playing(it->second) ? std::next(it) : channelOf_.erase(it);
}

}  // namespace dovra::app
