#pragma once
// The app's foreground/background changes on their way from the platform's thread to the
// engine's main thread. The direct ad SDK reports them straight from its platform callback;
// the handler only posts them here (safe from any thread), and the main thread takes them,
// in order, once per frame before it acts on them.
#include <mutex>
#include <utility>
#include <vector>

#include "sdk/ads/direct_sdk.h"

namespace dovra {

class AppStateMailbox {
 public:
  void Post(direct::AppState state) {
    std::lock_guard<std::mutex> lock(mutex_);
    states_.push_back(state);
  }
  // Everything posted since the last call, oldest first.
  std::vector<direct::AppState> Take() {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::exchange(states_, {});
  }

 private:
  std::mutex mutex_;
  std::vector<direct::AppState> states_;
};

}  // namespace dovra
