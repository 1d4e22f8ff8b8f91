/*
 * Owns the tween records in creation order, steps them in Update and removes dead ones only at the
 * end of that pass. Kills elsewhere just set a flag, so indexes stay valid while callbacks run.
 * The loops take their count up front, which leaves tweens created by a callback out of the
 * current pass.
 */
#include "engine/tween/tween_manager.h"

#include <algorithm>

#include "engine/tween/tween_state.h"

namespace dovra {

TweenManager::TweenManager() = default;
TweenManager::~TweenManager() = default;

TweenHandle TweenManager::Create(float duration, std::function<void()> startup,
                                 std::function<void(float)> apply) {
  auto s = std::make_shared<detail::TweenState>();
  s->id = nextId_++;
  // A zero-length tween finishes on the first step that gets past its delay.
  s->duration = duration > 0.0f ? duration : 0.0f;
  s->startup = std::move(startup);
  s->apply = std::move(apply);
  tweens_.push_back(s);
  return TweenHandle(s, s->id);
}

void TweenManager::Update(float scaledDelta, float unscaledDelta) {
  // Callbacks may create tweens (growing the list) or kill any tween (a flag, swept below).
  const size_t count = tweens_.size();
  for (size_t i = 0; i < count; ++i) {
    // A copy, not a reference: a callback that creates a tween can reallocate the vector.
    std::shared_ptr<detail::TweenState> s = tweens_[i];
    detail::Step(*s, s->unscaledTime ? unscaledDelta : scaledDelta);
  }
  std::erase_if(tweens_, [](const auto& s) { return !detail::CheckAlive(*s); });
}

int TweenManager::KillTarget(const void* target, bool complete) {
  int n = 0;
  const size_t count = tweens_.size();
  for (size_t i = 0; i < count; ++i) {
    std::shared_ptr<detail::TweenState> s = tweens_[i];
    // Untagged tweens have a null target, so passing null selects them. Dead tweens awaiting the
    // sweep are not counted again.
    if (s->target != target || !detail::CheckAlive(*s)) continue;
    TweenHandle(s, s->id).Kill(complete);
    ++n;
  }
  return n;
}

int TweenManager::KillAll(bool complete) {
  int n = 0;
  const size_t count = tweens_.size();
  for (size_t i = 0; i < count; ++i) {
    std::shared_ptr<detail::TweenState> s = tweens_[i];
    if (!detail::CheckAlive(*s)) continue;
    // With complete set, callbacks may create new tweens; those survive this call.
    TweenHandle(s, s->id).Kill(complete);
    ++n;
  }
  return n;
}

bool TweenManager::IsTweening(const void* target) const {
  return std::any_of(tweens_.begin(), tweens_.end(), [&](const auto& s) {
    // A tween waiting its delay counts, a paused one does not.
    return s->target == target && s->Alive() && s->playing && !s->complete;
  });
}

size_t TweenManager::ActiveCount() const {
  return static_cast<size_t>(
      std::count_if(tweens_.begin(), tweens_.end(), [](const auto& s) { return s->Alive(); }));
}

}  // namespace dovra
