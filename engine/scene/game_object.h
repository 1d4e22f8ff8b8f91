#pragma once
// A scene object: name, tag, layer, active flag, transform and components.
#include <any>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/transform.h"

namespace dovra {

class GameObject : public std::enable_shared_from_this<GameObject> {
 public:
  GameObject(Runtime& rt, std::string name);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  std::string name;
  std::string tag = "Untagged";
  int layer = 0;  // 0..31, for ray-cast masks

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Runtime& rt() const { return *rt_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  bool CompareTag(const std::string& t) const { return tag == t; }
  // The id of the scene it belongs to; 0 for objects that survive scene loads.
  int sceneId() const;
  bool destroyed() const { return destroyPending_; }

  // Components in creation order.
  const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

  template <class T>
  T* AddComponent();
  // Adds a component created elsewhere (the type registry's factory); runs its creation
  // steps when the object is live and active.
  Component* AddComponent(std::shared_ptr<Component> c, const TypeInfo* type, unsigned updateMask);

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) out.push_back(t);
    return out;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* c : transform_.children())
      if (T* t = c->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) out.push_back(t);
    for (Transform* c : transform_.children())
      c->gameObject().GetComponentsInChildren<T>(out, includeInactive);
  }
  // Calls fn(T&) for what GetComponentsInChildren would collect, in the same order; fn must
  // not change the hierarchy.
  template <class T, class F>
  void ForEachComponentInChildren(F&& fn, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) fn(*t);
    for (Transform* c : transform_.children())
      c->gameObject().ForEachComponentInChildren<T>(fn, includeInactive);
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
      if (T* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
  }
  // Named messages: calls the handler registered under `name` for the argument's type
  // (TypeBuilder::Message) on every component of this object whose type has one, in
  // component order, enabled or not (components not yet awoken or being destroyed are
  // skipped). Nothing happens when no component accepts it. Returns the number of receivers.
  template <class A>
  int SendMessage(const std::string& name, const A& arg) {
    return SendMessageImpl(name, std::any(static_cast<const std::remove_cvref_t<A>*>(&arg)));
  }
  int SendMessage(const std::string& name) { return SendMessageImpl(name, std::any()); }

  // Calls f(Component&) on every component that has had its Awake and is not being destroyed,
  // enabled or not, in order (by index: f may add components, which are reached too).
  template <class F>
  void ForEachLiveComponent(F&& f) {
    for (size_t i = 0; i < components_.size(); ++i) {
      Component* c = components_[i].get();
      if (c->awoken_ && !c->destroying_) f(*c);
    }
  }

  // Path of names from the top of the hierarchy ("Canvas/Panel/Button").
  std::string Path() const;

  // Called by the transform after a re-parenting.
  void OnParentChanged();

 private:
  friend class Runtime;
  friend class Component;
  friend class SceneBuilder;
  void RefreshActive(bool notify);
  int SendMessageImpl(const std::string& name, const std::any& arg);
  void ActivateComponent(Component& c);
  void DeactivateComponent(Component& c);

  Runtime* rt_;
  Transform transform_;
  std::vector<std::shared_ptr<Component>> components_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool live_ = false;           // registered with the runtime; lifecycle steps run
  bool destroyPending_ = false;
  bool erased_ = false;         // destroyed: out of the runtime's object list
  size_t slot_ = 0;             // index in the runtime's object list
  int sceneId_ = 0;             // meaningful on roots
};

template <class T>
T* GameObject::AddComponent() {
  auto c = std::make_shared<T>();
  T* raw = c.get();
  AddComponent(std::move(c), nullptr, UpdateMaskOf<T>());
  return raw;
}

template <class T>
T* Component::GetComponent() const {
  return object_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return object_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
  return object_->GetComponentInParent<T>();
}

}  // namespace dovra
