#pragma once
// A reference to a scene object or component that reads as empty once its target has been
// destroyed (destruction happens at the end of the frame in which it was asked for).
//
// Memory: objects and components are made with their control block in one allocation, so a
// Ref that outlives its target keeps that allocation (the target's own size, not what it owned)
// until the Ref is reset or dropped. A list of Refs that outlives the scene (in a runtime
// module, a static) must drop its empty entries as it grows, or every level load adds to it.
#include <memory>
#include <type_traits>

namespace dovra {

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) { Reset(p); }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : life_(o.life_), ptr_(o.get()) {}

  void Reset(T* p = nullptr) {
    ptr_ = p;
    if (p)
      life_ = p->weak_from_this();
    else
      life_.reset();
  }
  T* get() const { return ptr_ && !life_.expired() ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  // The last target, whether or not it still exists (for identity checks only).
  const T* raw() const { return ptr_; }

 private:
  template <class U>
  friend class Ref;
  std::weak_ptr<const void> life_;
  T* ptr_ = nullptr;
};

}  // namespace dovra
