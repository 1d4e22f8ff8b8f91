#pragma once
// Continuation of asynchronous work on the engine's main thread. Outside-service stand-ins
// finish their tasks through this; the runtime runs due work once per frame.
#include <functional>
#include <vector>

namespace dovra {

class MainThreadDispatcher {
 public:
  virtual ~MainThreadDispatcher() = default;
  // Runs `fn` on the main thread once `delaySeconds` of real time have passed (0: next frame).
  virtual void Post(double delaySeconds, std::function<void()> fn) = 0;
};

// A dispatcher driven by hand: Advance(seconds) runs, in order of due time then posting order,
// everything that has become due. The runtime owns one; tests may use their own.
class ManualDispatcher : public MainThreadDispatcher {
 public:
  void Post(double delaySeconds, std::function<void()> fn) override;
  // Moves the dispatcher's clock on and runs what is due (also work posted while running,
  // when it is due by the new time).
  void Advance(double seconds);
  double Now() const { return now_; }
  size_t Pending() const { return items_.size(); }

 private:
  struct Item {
    double due;
    unsigned long seq;
    std::function<void()> fn;
  };
  double now_ = 0.0;
  unsigned long seq_ = 0;
  std::vector<Item> items_;
};

}  // namespace dovra
