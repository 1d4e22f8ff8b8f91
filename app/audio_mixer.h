#pragma once
// Makes the engine's audio model audible through SDL2_mixer: every play, stop, pause, resume
// and one-shot the sources issued (AudioSystem::TakeCommands) goes to a mixer channel, and the
// playing sources' volumes (mute, listener volume, a simple distance fade for 3D sources) are
// applied each frame. Looping sources (music, engine hums) loop on their channel. A pitch
// other than 1 plays a resampled copy of the clip (higher pitch: faster and higher).
//
// With no sound card the mixer opens SDL's "dummy" driver, so the game runs the same, silent.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_mixer.h>

namespace dovra {
class Runtime;
class AudioSource;
}  // namespace dovra

namespace dovra::app {

// Resamples interleaved 16-bit audio so that it plays `pitch` times faster (linear
// interpolation). `channels` >= 1; a pitch of 0 or less returns the input.
std::vector<int16_t> ResampleForPitch(const int16_t* samples, size_t frames, int channels, float pitch);

class AudioMixer {
 public:
  explicit AudioMixer(Runtime& rt);
  ~AudioMixer();
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  // Opens the audio device (falling back to the dummy driver). False when even that fails;
  // Update then only drains the commands.
  bool Open();
  bool isOpen() const { return open_; }
  const std::string& driver() const { return driver_; }

  // Once per frame, after the runtime's frame.
  void Update();
  // Background: everything pauses; foreground: what was playing goes on.
  void SetSuspended(bool suspended);

 private:
  struct Clip {
    Mix_Chunk* chunk = nullptr;
    std::vector<int16_t> samples;  // owns the data of a resampled chunk
  };
  Mix_Chunk* ChunkFor(const std::string& path, float pitch);
  int Start(Mix_Chunk* chunk, bool loop, float volume);

  Runtime& rt_;
  bool open_ = false;
  bool suspended_ = false;
  std::string driver_;
  int frequency_ = 0, channels_ = 0;
  Uint16 format_ = 0;
  std::map<std::string, std::unique_ptr<Clip>> clips_;  // key: path + "@" + pitch in hundredths
  std::map<const AudioSource*, int> channelOf_;
};

}  // namespace dovra::app
