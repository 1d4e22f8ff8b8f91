#pragma once
// A notification of an ad SDK: handlers subscribed in order, each called on every raise.
// Handlers added or removed while it is raised take effect from the next raise; a handler
// removed during a raise is not called.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace dovra::ads {

template <class... Args>
class AdSignal {
 public:
  using Handler = std::function<void(Args...)>;

  // Returns a token for Unsubscribe.
  int Subscribe(Handler h) {
    entries_.push_back({next_, std::make_shared<Handler>(std::move(h))});
    return next_++;
  }
  void Unsubscribe(int token) {
    std::erase_if(entries_, [token](const Entry& e) {
      if (e.token == token) *e.handler = nullptr;
      return e.token == token;
    });
  }
  void UnsubscribeAll() {
    for (Entry& e : entries_) *e.handler = nullptr;
    entries_.clear();
  }
  size_t Count() const { return entries_.size(); }

  void Raise(Args... args) const {
    std::vector<std::shared_ptr<Handler>> snapshot;
    snapshot.reserve(entries_.size());
    for (const Entry& e : entries_) snapshot.push_back(e.handler);
    for (const auto& h : snapshot)
      if (*h) (*h)(args...);
  }

 private:
  struct Entry {
    int token;
    std::shared_ptr<Handler> handler;
  };
  int next_ = 1;
  std::vector<Entry> entries_;
};

}  // namespace dovra::ads
