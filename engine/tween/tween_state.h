#pragma once
// The record behind one tween, shared by its TweenManager (owner) and its TweenHandles
// (observers). Internal to engine/tween: use TweenHandle and TweenManager instead.
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/tween/ease.h"
#include "engine/tween/loop_type.h"

namespace dovra::detail {

struct TweenState {
  uint64_t id = 0;
  float duration = 0.0f;  // seconds per loop
  float delay = 0.0f;     // seconds before the first loop
  Ease ease = Ease::OutQuad;
  int loops = 1;          // -1: endless
  LoopType loopType = LoopType::Restart;
  bool unscaledTime = false;
  bool autoKill = true;

  bool playing = true;
  bool started = false;   // the start value has been taken
  bool complete = false;
  bool killed = false;

  bool hasLifetime = false;
  std::weak_ptr<void> lifetime;
  const void* target = nullptr;

  double delayElapsed = 0.0;  // seconds of the delay already waited
  double elapsed = 0.0;       // seconds played after the delay, over all loops

  std::function<void()> startup;      // takes the start value
  std::function<void(float)> apply;   // sets the value for an eased progress (0 start, 1 end)
  std::function<void()> onUpdate;
  std::function<void()> onComplete;

  bool LifetimeExpired() const { return hasLifetime && lifetime.expired(); }
  bool Alive() const { return !killed && !LifetimeExpired(); }
  bool Endless() const { return loops < 0; }
};

// Marks the tween killed when its lifetime token has expired; returns whether it is alive.
bool CheckAlive(TweenState& s);
// Advances a playing tween by `seconds` of its clock.
void Step(TweenState& s, double seconds);
// Jumps to the end value, marks the tween complete and runs OnComplete.
void CompleteNow(TweenState& s);
// Back to the start value and playing.
void RestartNow(TweenState& s, bool includeDelay);
// Loops fully played so far.
int LoopsDone(const TweenState& s);

}  // namespace dovra::detail
