#include "engine/tween/tween_state.h"

#include <cmath>

namespace dovra::detail {

namespace {

// Linear progress (0 start, 1 end) where a finished tween rests: a yoyo with an even number
// of loops ends back at its start.
float FinalProgress(const TweenState& s) {
  if (s.loopType == LoopType::Yoyo && !s.Endless() && s.loops % 2 == 0) return 0.0f;
  return 1.0f;
}

double TotalSeconds(const TweenState& s) { return static_cast<double>(s.duration) * s.loops; }

bool Finished(const TweenState& s) {
  if (s.Endless()) return false;
  return s.duration <= 0.0f || s.elapsed >= TotalSeconds(s);
}

float ProgressNow(const TweenState& s) {
  if (s.duration <= 0.0f || Finished(s)) return FinalProgress(s);
  const double d = s.duration;
  const double loop = std::floor(s.elapsed / d);
  float p = static_cast<float>((s.elapsed - loop * d) / d);
  if (s.loopType == LoopType::Yoyo && std::fmod(loop, 2.0) == 1.0) p = 1.0f - p;
  return p;
}

void Startup(TweenState& s) {
  if (s.started) return;
  s.started = true;
  if (s.startup) s.startup();
}

// Sets the value for the current position; false when a callback killed the tween.
bool ApplyNow(TweenState& s) {
  if (s.apply) s.apply(EaseValue(s.ease, ProgressNow(s)));
  if (!s.Alive()) return false;
  if (s.onUpdate) s.onUpdate();
  return s.Alive();
}

void Finish(TweenState& s) {
  s.complete = true;
  s.playing = false;
  if (s.onComplete) s.onComplete();
  if (s.autoKill) s.killed = true;
}

}  // namespace

bool CheckAlive(TweenState& s) {
  if (s.LifetimeExpired()) s.killed = true;
  return !s.killed;
}

void Step(TweenState& s, double seconds) {
  if (!CheckAlive(s) || !s.playing || s.complete) return;
  if (!(seconds > 0.0)) seconds = 0.0;
  if (s.delayElapsed < s.delay) {
    s.delayElapsed += seconds;
    if (s.delayElapsed < s.delay) return;
    seconds = s.delayElapsed - s.delay;  // what is left of this frame after the delay
    s.delayElapsed = s.delay;
  }
  Startup(s);
  if (!CheckAlive(s)) return;
  s.elapsed += seconds;
  const bool finished = Finished(s);
  if (finished && s.duration > 0.0f) s.elapsed = TotalSeconds(s);
  if (!ApplyNow(s)) return;
  if (finished) Finish(s);
}

void CompleteNow(TweenState& s) {
  if (!CheckAlive(s) || s.complete) return;
  Startup(s);
  if (!CheckAlive(s)) return;
  s.delayElapsed = s.delay;
  if (!s.Endless()) s.elapsed = TotalSeconds(s);
  if (s.apply) s.apply(EaseValue(s.ease, s.Endless() ? 1.0f : FinalProgress(s)));
  if (!s.Alive()) return;
  if (s.onUpdate) s.onUpdate();
  if (!s.Alive()) return;
  Finish(s);
}

void RestartNow(TweenState& s, bool includeDelay) {
  if (!CheckAlive(s)) return;
  s.complete = false;
  s.playing = true;
  s.elapsed = 0.0;
  s.delayElapsed = includeDelay ? 0.0 : s.delay;
  // Without a delay to wait the tween is at its start now; with one, a tween that has already
  // run goes back to its start value while it waits.
  if (!s.started && s.delayElapsed >= s.delay) Startup(s);
  if (s.started && CheckAlive(s) && s.apply) s.apply(EaseValue(s.ease, 0.0f));
}

int LoopsDone(const TweenState& s) {
  if (s.duration <= 0.0f) return s.complete ? std::max(s.loops, 1) : 0;
  const double done = std::floor(s.elapsed / s.duration);
  if (!s.Endless() && done > s.loops) return s.loops;
  return static_cast<int>(done);
}

}  // namespace dovra::detail
