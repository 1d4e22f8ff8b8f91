/*
 * Turns handle calls into changes of the shared TweenState record. The methods here first call
 * Live(), which locks the weak reference and checks the lifetime token; the pointer it returns
 * keeps the record in memory while callbacks run. Setters and pausing mostly write fields that the
 * next Step reads, whereas Restart, Complete and Kill(true) can run the tween's callbacks before
 * they return.
 */
#include "engine/tween/tween_handle.h"

#include <cmath>

#include "engine/tween/tween_state.h"

namespace dovra {

std::shared_ptr<detail::TweenState> TweenHandle::Live() const {
  std::shared_ptr<detail::TweenState> s = state_.lock();
  // CheckAlive also stores the kill flag, so a tween found expired here stays dead and the
  // manager's next sweep drops it.
  if (s && !detail::CheckAlive(*s)) return nullptr;
  return s;
}

TweenHandle TweenHandle::SetEase(Ease ease) const {
  if (auto s = Live()) s->ease = ease;
  return *this;
}

TweenHandle TweenHandle::SetDelay(float seconds) const {
  if (auto s = Live()) s->delay = seconds > 0.0f ? seconds : 0.0f;
  return *this;
}

TweenHandle TweenHandle::SetLoops(int loops, LoopType type) const {
  if (auto s = Live()) {
    // -5 becomes -1 (endless), 0 becomes 1, and 3 stays 3.
    s->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
    s->loopType = type;
  }
  return *this;
}

TweenHandle TweenHandle::SetAutoKill(bool autoKill) const {
  if (auto s = Live()) s->autoKill = autoKill;
  return *this;
}

TweenHandle TweenHandle::SetUnscaledTime(bool unscaled) const {
  if (auto s = Live()) s->unscaledTime = unscaled;
  return *this;
}

TweenHandle TweenHandle::SetLifetime(std::weak_ptr<void> token) const {
  if (auto s = Live()) {
    // A default weak_ptr also reports expired, so this flag is what tells "no token set" from
    // "token gone". Passing an empty token therefore kills the tween at once.
    s->hasLifetime = true;
    s->lifetime = std::move(token);
    detail::CheckAlive(*s);
  }
  return *this;
}

TweenHandle TweenHandle::SetTarget(const void* target) const {
  if (auto s = Live()) s->target = target;
  return *this;
}

TweenHandle TweenHandle::OnUpdate(std::function<void()> fn) const {
  if (auto s = Live()) s->onUpdate = std::move(fn);
  return *this;
}

TweenHandle TweenHandle::OnComplete(std::function<void()> fn) const {
  if (auto s = Live()) s->onComplete = std::move(fn);
  return *this;
}

void TweenHandle::Play() const {
  if (auto s = Live(); s && !s->complete) s->playing = true;
}

void TweenHandle::Pause() const {
  if (auto s = Live()) s->playing = false;
}

void TweenHandle::TogglePause() const {
  if (auto s = Live(); s && !s->complete) s->playing = !s->playing;
}

void TweenHandle::Restart(bool includeDelay) const {
  if (auto s = Live()) detail::RestartNow(*s, includeDelay);
}

void TweenHandle::Complete() const {
  if (auto s = Live()) detail::CompleteNow(*s);
}

void TweenHandle::Kill(bool complete) const {
  auto s = Live();
  if (!s) return;
  if (complete) detail::CompleteNow(*s);
  // Needed after CompleteNow too, which leaves a tween without auto-kill alive. The record stays
  // in the manager's list until the end of its next Update.
  s->killed = true;
}

bool TweenHandle::IsActive() const { return Live() != nullptr; }

bool TweenHandle::IsPlaying() const {
  auto s = Live();
  return s && s->playing && !s->complete;
}

bool TweenHandle::IsComplete() const {
  auto s = Live();
  return s && s->complete;
}

float TweenHandle::Elapsed(bool includeLoops) const {
  auto s = Live();
  if (!s) return 0.0f;
  if (includeLoops || s->duration <= 0.0f) return static_cast<float>(s->elapsed);
  // fmod would give 0 at the end: two loops of 0.5 s finish with elapsed 1.0, and the answer
  // wanted is 0.5.
  if (s->complete) return s->duration;
  return static_cast<float>(std::fmod(s->elapsed, static_cast<double>(s->duration)));
}

float TweenHandle::Duration() const {
  auto s = Live();
  return s ? s->duration : 0.0f;
}

int TweenHandle::CompletedLoops() const {
  auto s = Live();
  return s ? detail::LoopsDone(*s) : 0;
}

}  // namespace dovra
