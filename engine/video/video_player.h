#pragma once
// Plays a video clip onto a named surface. The model keeps the player's state and the clip's
// time; the desktop front end decodes and shows the picture (VideoSystem lists what to show).
//
// Everything here runs on real time: the time scale neither delays preparing nor slows the
// picture. Prepare() makes the player ready one frame later: isPrepared turns true and
// prepareCompleted is raised. Play() on an unprepared player prepares it first and starts the
// picture once prepared. While playing, time advances by the frame's real seconds times
// `playbackSpeed`; at the clip's end loopPointReached is raised: a looping player starts
// over, any other stops (isPlaying false, time at the end; Play starts it again from 0).
// Stop() rewinds to 0 and releases the clip (the next Play prepares again). Changing `clip`
// unprepares the player (one that was playing prepares and plays the new clip).
//
// A player works only while enabled on an active object: Prepare and Play elsewhere are
// ignored with a warning, and disabling it stops it. With `playOnAwake` it plays whenever it
// becomes enabled on an active object.
#include <string>

#include "engine/assets/assets.h"
#include "engine/core/event.h"
#include "engine/scene/component.h"

namespace dovra {

class VideoPlayer : public Component {
 public:
  VideoClipRef clip;
  bool isLooping = false;
  bool playOnAwake = true;
  float playbackSpeed = 1.0f;  // multiple of real time
  // Name of the surface (an interface image, say) the front end draws the picture on.
  std::string targetSurface;

  Notification<> prepareCompleted;  // sender: the player
  Notification<> loopPointReached;  // sender: the player

  void Prepare();
  void Play();
  void Pause();
  void Stop();

  bool isPrepared() const { return prep_ == Prep::Ready && clip == preparedClip_; }
  bool isPreparing() const { return prep_ == Prep::Preparing; }
  bool isPlaying() const { return playing_ && !paused_ && isPrepared(); }
  bool isPaused() const { return playing_ && paused_; }
  double time() const { return time_; }  // seconds into the clip
  // Moves to a point of the clip (clamped to 0..length).
  void SetTime(double seconds);
  double length() const { return clip ? clip->length : 0.0; }  // seconds

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class VideoSystem;
  enum class Prep { None, Preparing, Ready };
  // One frame of real time (called by VideoSystem).
  void Advance(double realDelta, int64_t frame);
  bool Usable(const char* op);

  Prep prep_ = Prep::None;
  int64_t prepFrame_ = 0;
  VideoClipRef preparedClip_;
  bool playing_ = false;  // Play asked for and not stopped, paused or ended since
  bool paused_ = false;
  double time_ = 0.0;
};

}  // namespace dovra
