#pragma once
// The runtime's record of what the audio sources play, for the desktop front end's mixer
// (and for tests). A runtime module: rt.Get<AudioSystem>().
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/scene/ref.h"

namespace dovra {

class Runtime;
class AudioSource;

struct AudioCommand {
  enum Kind { Play, Stop, Pause, Resume, OneShot } kind;
  const AudioSource* source;  // identity only
  AudioClipRef clip;
  float volume = 1.0f;
  float pitch = 1.0f;
  bool loop = false;
};

class AudioSystem {
 public:
  explicit AudioSystem(Runtime&) {}
  void OnPlay(const AudioSource& s, const AudioClipRef& clip, float volume, float pitch, bool loop);
  void OnStop(const AudioSource& s);
  void OnPause(const AudioSource& s, bool paused);
  void OnOneShot(const AudioSource& s, const AudioClipRef& clip, float volume, float pitch);
  // The front end takes the commands issued since its last call.
  std::vector<AudioCommand> TakeCommands() { return std::exchange(commands_, {}); }
  // Every clip started (plays and one-shots) since the start, for tests and the trace.
  const std::vector<AudioClipRef>& history() const { return history_; }
  // Listener volume (0..1); the game's sound switch may mute everything through it.
  float listenerVolume = 1.0f;

 private:
  std::vector<AudioCommand> commands_;
  std::vector<AudioClipRef> history_;
};

}  // namespace dovra
