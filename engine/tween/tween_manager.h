#pragma once
// Runs every tween of a runtime. The frame loop calls Update once per frame, after the timed
// sequences and delayed calls; tweens then run in the order they were created. A tween made
// during Update first moves in the next Update.
//
// A tween's life: created playing → waits its delay → takes its start value (the startup
// step, so a tween started later animates from where the value is then) → sets the value each
// update → completes: the final value is set exactly, OnComplete runs, and it is removed
// unless auto-kill is off. Value helpers that build tweens from getter/setter pairs are in
// value_tweens.h.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/tween/tween_handle.h"

namespace dovra {

namespace detail {
struct TweenState;
}

class TweenManager {
 public:
  TweenManager();
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // A tween of `duration` seconds per loop. `startup` runs once, when the tween first plays
  // after its delay (or on a Restart before that); `apply` receives the eased progress, 0 at
  // the start and 1 at the end (beyond either for overshooting eases).
  TweenHandle Create(float duration, std::function<void()> startup, std::function<void(float)> apply);

  // Advances scaled tweens by `scaledDelta` and real-time ones by `unscaledDelta` (seconds).
  void Update(float scaledDelta, float unscaledDelta);

  // Kills every tween tagged with `target` (TweenHandle::SetTarget); returns how many.
  int KillTarget(const void* target, bool complete = false);
  // Kills every tween; returns how many.
  int KillAll(bool complete = false);
  // Whether a live, playing tween is tagged with `target`.
  bool IsTweening(const void* target) const;
  // Live tweens (kept completed ones included).
  size_t ActiveCount() const;

 private:
  std::vector<std::shared_ptr<detail::TweenState>> tweens_;
  uint64_t nextId_ = 1;
};

}  // namespace dovra
