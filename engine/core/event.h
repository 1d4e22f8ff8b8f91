#pragma once
// Typed multicast notifications: a sender and an argument record. Handlers added or removed
// while the notification is raised take effect from the next raise; a handler removed during
// a raise is not called.
#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace dovra {

class Component;

struct EventArgs {};

template <class Args = EventArgs>
class Notification {
 public:
  using Handler = std::function<void(Component* sender, const Args& args)>;

  // Returns a token for Unsubscribe.
  int Subscribe(Handler h) {
    entries_.push_back({next_, nullptr, {}, std::make_shared<Handler>(std::move(h)), {}});
    return next_++;
  }
  // Member-function subscription: `obj` must stay alive until it unsubscribes; a destroyed
  // subscriber is skipped by its weak reference.
  // Entries of destroyed subscribers are dropped at the next subscription, so a notification
  // that outlives its scenes (a static one) does not collect one per level load.
  template <class T>
  void Subscribe(T* obj, void (T::*m)(Component*, const Args&)) {
    DropDestroyed();
    std::weak_ptr<const void> weak = obj->weak_from_this();
    Entry e{next_++, obj, MemberKey(m), nullptr, weak};
    e.handler = std::make_shared<Handler>([weak, obj, m](Component* s, const Args& a) {
      if (!weak.expired()) (obj->*m)(s, a);
    });
    entries_.push_back(std::move(e));
  }
  void Unsubscribe(int token) {
    std::erase_if(entries_, [&](const Entry& e) {
      if (e.token == token) *e.handler = nullptr;
      return e.token == token;
    });
  }
  template <class T>
  void Unsubscribe(T* obj, void (T::*m)(Component*, const Args&)) {
    auto key = MemberKey(m);
    const void* o = obj;
    std::erase_if(entries_, [&](const Entry& e) {
      bool hit = e.owner == o && e.key == key;
      if (hit) *e.handler = nullptr;
      return hit;
    });
  }
  void Raise(Component* sender, const Args& args = {}) {
    std::vector<std::shared_ptr<Handler>> snapshot;
    snapshot.reserve(entries_.size());
    for (auto& e : entries_) snapshot.push_back(e.handler);
    for (auto& h : snapshot)
      if (*h) (*h)(sender, args);
  }
  bool HasSubscribers() const { return !entries_.empty(); }
  size_t SubscriberCount() const { return entries_.size(); }
  void Clear() {
    for (auto& e : entries_) *e.handler = nullptr;
    entries_.clear();
  }

 private:
  using Key = std::array<unsigned char, 2 * sizeof(void*)>;
  template <class M>
  static Key MemberKey(M m) {
    Key k{};
    static_assert(sizeof(M) <= sizeof(Key));
    std::memcpy(k.data(), &m, sizeof(M));
    return k;
  }
  struct Entry {
    int token;
    const void* owner;
    Key key;
    std::shared_ptr<Handler> handler;
    std::weak_ptr<const void> life;  // the member subscriber; empty for plain handlers
  };
  void DropDestroyed() {
    std::erase_if(entries_, [](const Entry& e) {
      const bool gone = e.owner && e.life.expired();
      if (gone) *e.handler = nullptr;
      return gone;
    });
  }
  int next_ = 1;
  std::vector<Entry> entries_;
};

}  // namespace dovra
