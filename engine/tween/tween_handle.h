#pragma once
// A small copyable reference to one tween of a TweenManager. Every call on a handle whose
// tween is gone (killed, finished with auto-kill, its lifetime token expired, or its manager
// destroyed) does nothing and the queries answer "not active"; an empty handle behaves the
// same way.
//
// The setters return the handle, so a tween is configured in one expression:
//   TweenHandle h = ToFloat(tweens, get, set, 1.0f, 0.5f).SetEase(Ease::Linear).SetAutoKill(false);
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/tween/ease.h"
#include "engine/tween/loop_type.h"

namespace dovra {

namespace detail {
struct TweenState;
}

class TweenHandle {
 public:
  TweenHandle() = default;
  TweenHandle(std::weak_ptr<detail::TweenState> state, uint64_t id) : state_(std::move(state)), id_(id) {}

  // --- settings -----------------------------------------------------------------------------
  TweenHandle SetEase(Ease ease) const;
  // Seconds to wait before the first loop (not repeated between loops).
  TweenHandle SetDelay(float seconds) const;
  // Number of loops, -1 for endless (0 counts as 1).
  TweenHandle SetLoops(int loops, LoopType type = LoopType::Restart) const;
  // true (the default): the tween is removed when it completes. false: it is kept, stays
  // valid and can be replayed with Restart().
  TweenHandle SetAutoKill(bool autoKill) const;
  // true: runs on unscaled (real) frame time, so it moves while the time scale is 0.
  TweenHandle SetUnscaledTime(bool unscaled = true) const;
  // The tween lives no longer than this token's object: once the token has expired the tween
  // is killed silently (no further setter calls, no OnComplete).
  TweenHandle SetLifetime(std::weak_ptr<void> token) const;
  // A tag for TweenManager::KillTarget / IsTweening (typically the animated component).
  TweenHandle SetTarget(const void* target) const;
  // Called after every value update.
  TweenHandle OnUpdate(std::function<void()> fn) const;
  // Called each time the tween completes (once per play-through; again after a Restart).
  TweenHandle OnComplete(std::function<void()> fn) const;

  // --- control ------------------------------------------------------------------------------
  void Play() const;   // resumes a paused tween (a completed one needs Restart)
  void Pause() const;
  void TogglePause() const;
  // Back to the start value (the one taken when the tween first started) and playing again,
  // waiting its delay again unless includeDelay is false.
  void Restart(bool includeDelay = true) const;
  // Jumps to the final value and calls OnComplete (endless loops end on the end value).
  void Complete() const;
  // Removes the tween. With complete = true it first jumps to its end as Complete() does.
  void Kill(bool complete = false) const;

  // --- queries ------------------------------------------------------------------------------
  // The tween exists (not killed, token not expired).
  bool IsActive() const;
  // Active, not paused and not complete (also true while waiting its delay).
  bool IsPlaying() const;
  // Active and has played all its loops (only kept tweens can be seen complete).
  bool IsComplete() const;
  // Seconds played after the delay: over all loops, or within the current loop.
  float Elapsed(bool includeLoops = true) const;
  float Duration() const;  // seconds per loop
  int CompletedLoops() const;
  // The tween's number, unique within its manager (kept after the tween is gone); 0 for an
  // empty handle.
  uint64_t Id() const { return id_; }

  friend bool operator==(const TweenHandle& a, const TweenHandle& b) { return a.id_ == b.id_; }

 private:
  std::shared_ptr<detail::TweenState> Live() const;

  std::weak_ptr<detail::TweenState> state_;
  uint64_t id_ = 0;
};

}  // namespace dovra
