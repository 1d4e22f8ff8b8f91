/*
 * Runs a small state machine, None to Preparing to Ready, beside the playing and paused flags. The
 * public calls only set state; Advance, called once per frame, completes preparation, moves the
 * time and raises the notifications. A clip that no longer matches preparedClip_ makes Advance
 * start over.
 */
#include "engine/video/video_player.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/runtime.h"
#include "engine/video/video_system.h"

namespace dovra {

void VideoPlayer::Awake() { rt().Get<VideoSystem>().Register(*this); }

// Without a clip this stays silent, where Play would log an error through Prepare.
void VideoPlayer::OnEnable() {
  if (playOnAwake && clip) Play();
}

void VideoPlayer::OnDisable() { Stop(); }

bool VideoPlayer::Usable(const char* op) {
  if (isActiveAndEnabled()) return true;
  rt().log().Warning(std::string("VideoPlayer.") + op + ": the player on '" + gameObject().name +
                     "' is disabled or inactive");
  return false;
}

void VideoPlayer::Prepare() {
  if (!Usable("Prepare")) return;
  if (!clip) {
    rt().log().Error("VideoPlayer.Prepare: the player on '" + gameObject().name + "' has no clip");
    return;
  }
  // Repeating the call for the same clip must not move prepFrame_ or the time, or calling it every
  // frame would put off readiness for good.
  if (isPrepared() || (prep_ == Prep::Preparing && preparedClip_ == clip)) return;
  prep_ = Prep::Preparing;
  prepFrame_ = rt().time().frameCount;
  preparedClip_ = clip;
  time_ = 0.0;
}

void VideoPlayer::Play() {
  if (!Usable("Play")) return;
  if (!isPrepared()) Prepare();
  if (prep_ == Prep::None) return;  // nothing to play
  if (!playing_ && length() > 0 && time_ >= length()) time_ = 0.0;  // played to the end before
  playing_ = true;
  paused_ = false;
}

void VideoPlayer::Pause() {
  // playing_ stays set, so Play resumes at the same time instead of rewinding.
  if (playing_) paused_ = true;
}

void VideoPlayer::Stop() {
  playing_ = false;
  paused_ = false;
  prep_ = Prep::None;
  preparedClip_ = nullptr;
  time_ = 0.0;
}

void VideoPlayer::SetTime(double seconds) { time_ = std::clamp(seconds, 0.0, length()); }

void VideoPlayer::Advance(double realDelta, int64_t frame) {
  if (prep_ != Prep::None && clip != preparedClip_) {
    // The clip was changed: start again with the new one.
    const bool wasPlaying = playing_;
    Stop();
    if (wasPlaying && clip) Play();
    return;
  }
  if (prep_ == Prep::Preparing) {
    // Prepared in frame 10, the player is still waiting if advanced in frame 10, becomes ready in
    // 11 and first moves its time in 12.
    if (frame <= prepFrame_) return;
    prep_ = Prep::Ready;
    prepareCompleted.Raise(this);
    return;  // the picture starts moving from the next frame
  }
  if (!isPlaying()) return;
  // A negative speed counts as 0: the picture holds still and never runs backwards.
  time_ += realDelta * std::max(0.0f, playbackSpeed);
  const double len = length();
  if (time_ < len) return;
  // Looping keeps the overshoot: in a 10 s clip, 9.9 + 0.3 gives 10.2 and wraps to 0.2. A zero
  // length skips fmod, which would give NaN.
  if (isLooping)
    time_ = len > 0 ? std::fmod(time_, len) : 0.0;
  else {
    time_ = len;
    playing_ = false;
  }
  // Raised after the state is settled, so a handler may call Play to restart an ended clip from 0.
  loopPointReached.Raise(this);
}

}  // namespace dovra
