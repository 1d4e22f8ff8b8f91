/*
 * Stores posted work with its due time and runs it when the clock is moved past that time.
 */
#include "engine/core/main_thread.h"

#include <algorithm>

namespace dovra {

void ManualDispatcher::Post(double delaySeconds, std::function<void()> fn) {
  items_.push_back({now_ + std::max(0.0, delaySeconds), seq_++, std::move(fn)});
}

void ManualDispatcher::Advance(double seconds) {
  now_ += seconds;
  for (;;) {
    auto it = std::min_element(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
      return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    if (it == items_.end() || it->due > now_ + 1e-9) return;
    // Take the function out and erase its item before the call, since fn may Post and reallocate
    // items_.
    auto fn = std::move(it->fn);
    items_.erase(it);
    fn();
  }
}

}  // namespace dovra
