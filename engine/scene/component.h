#pragma once
// The base of every behaviour attached to a scene object.
//
// Lifecycle order (one runtime, one frame):
//  * Creation of an active object (a scene load, a template instantiation, AddComponent on an
//    active object, or the first activation of an inactive one): for each component in list
//    order, Awake, then OnEnable if the component is enabled. A disabled component gets Awake
//    but no OnEnable, Start or per-frame steps until something enables it.
//  * Start runs once per component, before its first FixedUpdate/Update and after every
//    creation step of its scene: pending starts run at the beginning of the next frame (and
//    again before the per-frame steps, for components created during fixed steps).
//  * Each frame, in this order:
//      1. main-thread continuations of outside services, pending starts;
//      2. fixed steps (0..n, each fixedDeltaTime of scaled time): FixedUpdate, sequences waiting
//         for a fixed step, the physics step, then trigger and contact enter calls;
//      3. input events (pointer handlers of the interface, buttons);
//      4. pending starts, then Update;
//      5. resumption of timed sequences, then delayed calls;
//      6. tween updates;
//      7. LateUpdate;
//      8. immediate-mode interface drawing (OnGUI);
//      9. end of frame: due delayed destructions, destruction (OnDisable, OnDestroy), the
//         completion of a scene load, and the preference store's reports (completed flushes,
//         errors of its writer thread).
//  * Deactivating an object (or an ancestor) runs OnDisable of its enabled components and stops
//    their timed sequences; reactivation runs OnEnable again (Awake and Start never repeat).
//  * Destruction is deferred to the end of the frame; references read empty afterwards.
//  * Changes to the tree during a walk (adding, activating, destroying) take effect for the
//    walk's next pass: a component added during Update gets its Start and first Update next
//    frame.
#include <array>
#include <cstring>
#include <functional>
#include <type_traits>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/coroutine.h"
#include "engine/scene/ref.h"

namespace dovra {

class GameObject;
class Transform;
class Runtime;
struct TypeInfo;
struct TriggerEvent;
struct CollisionEvent;

using MemberKey = std::array<unsigned char, 2 * sizeof(void*)>;
template <class M>
MemberKey MakeMemberKey(M m) {
  static_assert(sizeof(M) <= sizeof(MemberKey));
  MemberKey k{};
  std::memcpy(k.data(), &m, sizeof(M));
  return k;
}

class Component : public std::enable_shared_from_this<Component> {
 public:
  Component() = default;
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  GameObject& gameObject() const { return *object_; }
  Transform& transform() const;
  Runtime& rt() const;
  const TypeInfo* type() const { return type_; }

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;

  // --- lifecycle steps (see the order above) ---
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnGUI() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // Physics enter events, delivered after a fixed step to the components of both objects.
  virtual void OnTriggerEnter(const TriggerEvent&) {}
  virtual void OnTriggerExit(const TriggerEvent&) {}
  virtual void OnCollisionEnter(const CollisionEvent&) {}

  // --- timed sequences ---
  uint64_t StartCoroutine(Co co);
  void StopCoroutine(uint64_t id);
  void StopAllCoroutines();

  // --- delayed calls by member, in scaled time unless `realtime` ---
  template <class T>
  void Schedule(void (T::*m)(), double seconds, bool realtime = false) {
    ScheduleImpl(MakeMemberKey(m), [this, m] { (static_cast<T*>(this)->*m)(); }, seconds, -1.0, realtime);
  }
  template <class T>
  void ScheduleRepeating(void (T::*m)(), double delay, double interval, bool realtime = false) {
    ScheduleImpl(MakeMemberKey(m), [this, m] { (static_cast<T*>(this)->*m)(); }, delay, interval, realtime);
  }
  template <class T>
  void CancelScheduled(void (T::*m)()) {
    auto k = MakeMemberKey(m);
    CancelImpl(&k);
  }
  template <class T>
  bool IsScheduled(void (T::*m)()) const {
    auto k = MakeMemberKey(m);
    return IsScheduledImpl(&k);
  }
  void CancelAllScheduled() { CancelImpl(nullptr); }

  // --- lookups on the own object ---
  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

 private:
  friend class GameObject;
  friend class Runtime;
  friend class SceneBuilder;
  friend class CoroutineScheduler;
  void ScheduleImpl(const MemberKey& key, std::function<void()> fn, double delay, double interval,
                    bool realtime);
  void CancelImpl(const MemberKey* key);
  bool IsScheduledImpl(const MemberKey* key) const;

  GameObject* object_ = nullptr;
  const TypeInfo* type_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
  bool pendingStart_ = false;
  bool destroying_ = false;
  unsigned updateMask_ = 0;     // which per-frame steps the type overrides
  int listIndex_[4] = {-1, -1, -1, -1};
  std::vector<uint64_t> liveSequences_;  // ids of started sequences neither finished nor stopped
  bool scheduledCalls_ = false; // has had a delayed call (destruction then cancels its calls)
};

// Bits of Component::updateMask_.
enum UpdateBits : unsigned { kFixedUpdateBit = 1, kUpdateBit = 2, kLateUpdateBit = 4, kGuiBit = 8 };

template <class T>
constexpr unsigned UpdateMaskOf() {
  unsigned m = 0;
  if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) m |= kFixedUpdateBit;
  if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) m |= kUpdateBit;
  if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) m |= kLateUpdateBit;
  if constexpr (!std::is_same_v<decltype(&T::OnGUI), void (Component::*)()>) m |= kGuiBit;
  return m;
}

}  // namespace dovra
