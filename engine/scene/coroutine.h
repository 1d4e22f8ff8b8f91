#pragma once
// Timed sequences: C++20 coroutines owned by a component and resumed by the runtime once per
// frame (after the per-frame steps), or after a fixed step for WaitForFixedUpdate.
//
//   Co Blink() {
//     co_await WaitForSeconds(2.0f);        // scaled time; stands still at time scale 0
//     co_await WaitForSecondsRealtime(1.0f);
//     co_await WaitUntil([&] { return ready; });  // tested once per frame
//     co_await NextFrame();
//     co_await OtherSequence();             // runs another sequence to its end
//   }
//   StartCoroutine(Blink());
//
// A sequence runs synchronously from StartCoroutine to its first wait. Deactivating the
// owner's object, destroying the owner, StopCoroutine and StopAllCoroutines end it; its frame
// (and the frames of sequences it awaits) are destroyed at once.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

#include "engine/scene/coroutine_frame_pool.h"

namespace dovra {

class CoroutineScheduler;
class Component;

enum class WaitKind : uint8_t { None, NextFrame, Scaled, Realtime, Until, While, FixedStep };

// The state of one started sequence, owned by the scheduler.
struct CoroutineState {
  uint64_t id = 0;
  Component* owner = nullptr;
  std::coroutine_handle<> root;
  std::coroutine_handle<> leaf;  // the innermost suspended frame
  WaitKind wait = WaitKind::None;
  double until = 0.0;
  std::function<bool()> predicate;
  bool done = false;
  bool stopped = false;
  int64_t startFrame = 0;
  CoroutineScheduler* scheduler = nullptr;
};

class [[nodiscard]] Co {
 public:
  struct promise_type {
    CoroutineState* state = nullptr;
    std::coroutine_handle<> continuation;
    std::exception_ptr error;

    static void* operator new(std::size_t size) { return detail::AllocateCoroutineFrame(size); }
    static void operator delete(void* frame, std::size_t size) noexcept { detail::FreeCoroutineFrame(frame, size); }

    Co get_return_object() { return Co(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
        auto& p = h.promise();
        if (p.continuation) {
          if (p.state) p.state->leaf = p.continuation;
          return p.continuation;
        }
        if (p.state) p.state->done = true;
        return std::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };

  Co() = default;
  explicit Co(std::coroutine_handle<promise_type> h) : h_(h) {}
  Co(Co&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Co& operator=(Co&& o) noexcept {
    if (this != &o) {
      Reset();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Co(const Co&) = delete;
  Co& operator=(const Co&) = delete;
  ~Co() { Reset(); }

  bool Valid() const { return static_cast<bool>(h_); }
  std::coroutine_handle<promise_type> Release() { return std::exchange(h_, {}); }

  // Awaiting a sequence from another runs it inside the same started sequence.
  bool await_ready() const noexcept { return !h_ || h_.done(); }
  template <class P>
  std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept {
    auto& child = h_.promise();
    child.state = parent.promise().state;
    child.continuation = parent;
    if (child.state) child.state->leaf = h_;
    return h_;
  }
  void await_resume() {
    if (h_ && h_.promise().error) std::rethrow_exception(h_.promise().error);
  }

 private:
  void Reset() {
    if (h_) h_.destroy();
    h_ = {};
  }
  std::coroutine_handle<promise_type> h_;
};

namespace detail {
// Fills in the state's wait and leaves the frame suspended for the scheduler.
struct WaitAwaiter {
  WaitKind kind;
  double amount = 0.0;
  std::function<bool()> predicate;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Co::promise_type> h);
  void await_resume() const noexcept {}
};
}  // namespace detail

// Waits `seconds` of scaled time.
inline detail::WaitAwaiter WaitForSeconds(double seconds) { return {WaitKind::Scaled, seconds, {}}; }
// Waits `seconds` of real time (goes on while the time scale is 0).
inline detail::WaitAwaiter WaitForSecondsRealtime(double seconds) {
  return {WaitKind::Realtime, seconds, {}};
}
// Waits until `pred` is true; tested once per frame, first on the next frame.
inline detail::WaitAwaiter WaitUntil(std::function<bool()> pred) {
  return {WaitKind::Until, 0.0, std::move(pred)};
}
inline detail::WaitAwaiter WaitWhile(std::function<bool()> pred) {
  return {WaitKind::While, 0.0, std::move(pred)};
}
inline detail::WaitAwaiter NextFrame() { return {WaitKind::NextFrame, 0.0, {}}; }
// Resumes right after the next fixed step.
inline detail::WaitAwaiter WaitForFixedUpdate() { return {WaitKind::FixedStep, 0.0, {}}; }

}  // namespace dovra
