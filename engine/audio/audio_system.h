#pragma once
// The runtime's record of what the audio sources play, for the desktop front end's mixer
// (and for tests). A runtime module: rt.Get<AudioSystem>().
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/core/math.h"
#include "engine/scene/ref.h"

namespace dovra {

class Runtime;
class AudioSource;

// A source that is playing now, for a mixer that follows the sources' state rather than the
// commands. Valid until the next frame step.
struct AudioVoice {
  const AudioSource* source;
  AudioClipRef clip;
  double time = 0.0;     // seconds into the clip
  float volume = 1.0f;   // the source's volume, 0 when muted (listenerVolume not applied)
  float pitch = 1.0f;
  bool loop = false;
  float spatialBlend = 0.0f;
  Vec3 position{0.0f};   // world, metres
};

struct AudioCommand {
  enum Kind { Play, Stop, Pause, Resume, OneShot } kind;
  const AudioSource* source;  // identity only
  AudioClipRef clip;
  float volume = 1.0f;
  float pitch = 1.0f;
  bool loop = false;
  float spatialBlend = 0.0f;  // the source's, when the command was issued
  Vec3 position{0.0f};        // the source's world position then, metres
};

class AudioSystem {
 public:
  explicit AudioSystem(Runtime&) {}
  void OnPlay(const AudioSource& s, const AudioClipRef& clip, float volume, float pitch, bool loop);
  void OnStop(const AudioSource& s);
  void OnPause(const AudioSource& s, bool paused);
  void OnOneShot(const AudioSource& s, const AudioClipRef& clip, float volume, float pitch);
  // The front end takes the commands issued since its last call (the latest 1024 at least, when none were taken).
  std::vector<AudioCommand> TakeCommands() { return std::exchange(commands_, {}); }
  // The clips started (plays and one-shots), oldest first: at least the latest 256, for tests.
  const std::vector<AudioClipRef>& history() const { return history_; }
  // Listener volume (0..1); the game's sound switch may mute everything through it.
  float listenerVolume = 1.0f;

  // The sources playing now (enabled, on active objects), in the order they woke up.
  std::vector<AudioVoice> Voices();
  // Called by AudioSource::Awake.
  void Register(AudioSource& s);

 private:
  std::vector<Ref<AudioSource>> sources_;
  std::vector<AudioCommand> commands_;
  std::vector<AudioClipRef> history_;
};

}  // namespace dovra
