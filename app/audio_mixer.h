#pragma once
// Makes the engine's audio model audible through SDL2_mixer: every play, stop, pause, resume
// and one-shot the sources issued (AudioSystem::TakeCommands) goes to a mixer channel, and the
// playing sources' volumes (mute, listener volume) are applied each frame. 3D sources
// (spatialBlend > 0) are placed around the main AudioListener: they fade with distance and pan
// left or right by their side of the listener (see Spatialise); one-shots are placed where
// their source stood when it fired. Looping sources (music, engine hums) loop on their channel. A pitch
// other than 1 plays a resampled copy of the clip (higher pitch: faster and higher).
//
// With no sound card the mixer opens SDL's "dummy" driver, so the game runs the same, silent.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/core/math.h"

namespace dovra {
class Runtime;
class AudioSource;
}  // namespace dovra

namespace dovra::app {

// Resamples interleaved 16-bit audio so that it plays `pitch` times faster (linear
// interpolation). `channels` >= 1; a pitch of 0 or less returns the input.
std::vector<int16_t> ResampleForPitch(const int16_t* samples, size_t frames, int channels, float pitch);

// How loud a 3D source is in each ear: `volume` the distance fall-off (1 up to
// kFullVolumeDistance, then falling as the inverse of the distance, silent at
// kHearingDistance), `left` and `right` the equal-power pan by the source's side of the
// listener (both 1 in front, behind or at the listener). spatialBlend 0 is heard the same
// everywhere (all 1), 1 fully placed; in between mixes the two.
struct StereoGain {
  float volume = 1.0f;
  float left = 1.0f;
  float right = 1.0f;
};
inline constexpr float kFullVolumeDistance = 8.0f;  // metres
inline constexpr float kHearingDistance = 400.0f;   // metres
StereoGain Spatialise(const Vec3& source, float spatialBlend, const Vec3& ear, const Vec3& earRight);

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
  int Start(Mix_Chunk* chunk, bool loop, float volume, const StereoGain& place);
  // Volume and pan of a channel.
  static void Apply(int channel, float volume, const StereoGain& place);
  // The main listener's position and right-hand direction; false when there is none.
  bool Ear(Vec3& position, Vec3& right) const;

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
