/*
 * Passes a component's requests on to its object and runtime, and runs the enable and disable
 * steps when its switch changes. enabled_ is the wish, while enabledCalled_ tells whether OnEnable
 * has run without its OnDisable; the two differ on an inactive object.
 */
#include "engine/scene/component.h"

#include "engine/runtime/runtime.h"

namespace dovra {

Transform& Component::transform() const { return object_->transform(); }
Runtime& Component::rt() const { return object_->rt(); }

bool Component::isActiveAndEnabled() const { return enabledCalled_ && object_->activeInHierarchy(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // The wish is already stored, so it still counts when the object is activated later.
  if (!object_ || !object_->live_ || !object_->activeInHierarchy() || !awoken_ || destroying_) return;
  if (enabled) {
    enabledCalled_ = true;
    OnEnable();
    // OnEnable may have switched the component off again; it must not be queued or listed then.
    if (!enabledCalled_) return;
    if (!started_)
      rt().QueueStart(*this);
    else
      rt().AddToUpdateLists(*this);
  } else if (enabledCalled_) {
    enabledCalled_ = false;
    rt().RemoveFromUpdateLists(*this);
    OnDisable();
  }
}

uint64_t Component::StartCoroutine(Co co) {
  if (!object_) return 0;
  // Id 0 means that no sequence was started.
  if (!object_->activeInHierarchy()) {
    rt().log().Warning("Coroutine couldn't be started because the game object '" + object_->name +
                       "' is inactive");
    return 0;
  }
  return rt().coroutines().Start(this, std::move(co));
}

void Component::StopCoroutine(uint64_t id) { rt().coroutines().Stop(id); }
void Component::StopAllCoroutines() { rt().coroutines().StopAll(this); }

void Component::ScheduleImpl(const MemberKey& key, std::function<void()> fn, double delay, double interval,
                             bool realtime) {
  rt().AddDelayedCall(this, key, std::move(fn), delay, interval, realtime);
}
void Component::CancelImpl(const MemberKey* key) { rt().CancelDelayedCalls(this, key); }
bool Component::IsScheduledImpl(const MemberKey* key) const { return rt().HasDelayedCall(this, key); }

}  // namespace dovra
