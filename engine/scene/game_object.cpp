/*
 * Turns changes of an object's active state into component callbacks. SetActive and
 * OnParentChanged both lead to RefreshActive, which recomputes the cached activeInHierarchy_ flag
 * and, when it flips, walks the components and then the children. Callbacks may change the state
 * again midway, so the flags are rechecked along the way.
 */
#include "engine/scene/game_object.h"

#include "engine/runtime/runtime.h"

namespace dovra {

GameObject::GameObject(Runtime& rt, std::string n) : name(std::move(n)), rt_(&rt), transform_(this) {}

GameObject::~GameObject() = default;

int GameObject::sceneId() const {
  const GameObject* r = this;
  while (r->transform_.parent_) r = r->transform_.parent_->owner_;
  return r->sceneId_;
}

std::string GameObject::Path() const {
  std::string p = name;
  for (const Transform* t = transform_.parent_; t; t = t->parent_) p = t->owner_->name + "/" + p;
  return p;
}

Component* GameObject::AddComponent(std::shared_ptr<Component> c, const TypeInfo* type, unsigned updateMask) {
  Component* raw = c.get();
  raw->object_ = this;
  raw->type_ = type ? type : rt_->registry().Find(std::type_index(typeid(*raw)));
  raw->updateMask_ = updateMask;
  components_.push_back(std::move(c));
  // On an object that is not live or not active, Awake and OnEnable wait for a later activation.
  if (live_ && activeInHierarchy_) ActivateComponent(*raw);
  return raw;
}

int GameObject::SendMessageImpl(const std::string& name, const std::any& arg) {
  // SendMessage packs a pointer to const A, so that pointer type is the lookup key; void stands
  // for a call without an argument.
  const std::type_index argType = arg.has_value() ? std::type_index(arg.type()) : std::type_index(typeid(void));
  int received = 0;
  ForEachLiveComponent([&](Component& c) {
    if (!c.type_) return;
    if (const MessageInfo* m = c.type_->FindMessage(name, argType)) {
      m->call(c, arg);
      ++received;
    }
  });
  return received;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  RefreshActive(true);
}

void GameObject::OnParentChanged() { RefreshActive(true); }

void GameObject::RefreshActive(bool notify) {
  const Transform* p = transform_.parent_;
  const bool parentActive = p ? p->owner_->activeInHierarchy_ : true;
  const bool now = live_ && !destroyPending_ && activeSelf_ && parentActive;
  if (now == activeInHierarchy_) return;
  // Stored before any callback runs, so nested calls compare against the new state.
  activeInHierarchy_ = now;
  if (notify) {
    for (size_t i = 0; i < components_.size(); ++i) {
      if (activeInHierarchy_ != now) return;  // a step changed the state again; that call finished the walk
      Component& c = *components_[i];
      if (now)
        ActivateComponent(c);
      else
        DeactivateComponent(c);
    }
  }
  // Children: copy, since steps may re-parent.
  std::vector<Transform*> kids = transform_.children_;
  for (Transform* k : kids) {
    if (activeInHierarchy_ != now) return;
    // A child that a callback moved elsewhere is left to the refresh its own re-parenting
    // triggers.
    if (k->parent_ == &transform_) k->owner_->RefreshActive(notify);
  }
}

void GameObject::ActivateComponent(Component& c) {
  if (c.destroying_) return;
  if (!c.awoken_) {
    c.awoken_ = true;
    c.Awake();
    if (!activeInHierarchy_) return;
  }
  if (c.enabled_ && !c.enabledCalled_) {
    c.enabledCalled_ = true;
    c.OnEnable();
    // OnEnable may have switched the component off again, which must keep it out of the start
    // queue and update lists.
    if (!c.enabledCalled_) return;
    if (!c.started_)
      rt_->QueueStart(c);
    else
      rt_->AddToUpdateLists(c);
  }
}

void GameObject::DeactivateComponent(Component& c) {
  if (c.enabledCalled_) {
    c.enabledCalled_ = false;
    rt_->RemoveFromUpdateLists(c);
    c.OnDisable();
  }
  // Runs even when OnDisable was not due, so sequences of a component that is not enabled end too.
  rt_->coroutines().StopAll(&c);
}

}  // namespace dovra
