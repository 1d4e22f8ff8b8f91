#include "engine/scene/coroutine_scheduler.h"

#include <algorithm>
#include <string>

namespace dovra {

void detail::WaitAwaiter::await_suspend(std::coroutine_handle<Co::promise_type> h) {
  CoroutineState* s = h.promise().state;
  if (!s) return;
  s->leaf = h;
  s->wait = kind;
  s->predicate = std::move(predicate);
  const Time& t = s->scheduler->time();
  s->startFrame = t.frameCount;
  if (kind == WaitKind::Scaled) s->until = t.time + amount;
  if (kind == WaitKind::Realtime) s->until = t.realtimeSinceStartup + amount;
}

CoroutineScheduler::~CoroutineScheduler() {
  for (auto& s : states_)
    if (s->root) s->root.destroy();
}

uint64_t CoroutineScheduler::Start(Component* owner, Co co) {
  if (!co.Valid()) return 0;
  auto h = co.Release();
  auto state = std::make_unique<CoroutineState>();
  state->id = nextId_++;
  state->owner = owner;
  state->root = h;
  state->leaf = h;
  state->scheduler = this;
  h.promise().state = state.get();
  CoroutineState* raw = state.get();
  states_.push_back(std::move(state));
  Resume(*raw);
  if (raw->done || raw->stopped) {
    needsCompact_ = true;
    if (!running_) Compact();
    return 0;
  }
  return raw->id;
}

void CoroutineScheduler::Resume(CoroutineState& s) {
  CoroutineState* outer = running_;
  running_ = &s;
  s.wait = WaitKind::None;
  s.predicate = nullptr;
  s.leaf.resume();
  running_ = outer;
  if (s.done) {
    auto root = std::coroutine_handle<Co::promise_type>::from_address(s.root.address());
    if (root.promise().error) {
      try {
        std::rethrow_exception(root.promise().error);
      } catch (const std::exception& e) {
        log_.Error(std::string("timed sequence failed: ") + e.what());
      } catch (...) {
        log_.Error("timed sequence failed");
      }
    }
    needsCompact_ = true;
  }
}

void CoroutineScheduler::Stop(uint64_t id) {
  for (auto& s : states_)
    if (s->id == id && !s->done) {
      s->stopped = true;
      needsCompact_ = true;
    }
  if (!running_) Compact();
}

void CoroutineScheduler::StopAll(Component* owner) {
  bool any = false;
  for (auto& s : states_)
    if (s->owner == owner && !s->done) {
      s->stopped = true;
      any = true;
    }
  if (any) {
    needsCompact_ = true;
    if (!running_) Compact();
  }
}

bool CoroutineScheduler::IsRunning(uint64_t id) const {
  return std::any_of(states_.begin(), states_.end(),
                     [&](const auto& s) { return s->id == id && !s->done && !s->stopped; });
}

size_t CoroutineScheduler::CountFor(const Component* owner) const {
  return std::count_if(states_.begin(), states_.end(), [&](const auto& s) {
    return s->owner == owner && !s->done && !s->stopped;
  });
}

void CoroutineScheduler::ResumeFrame() {
  const size_t n = states_.size();
  for (size_t i = 0; i < n; ++i) {
    CoroutineState& s = *states_[i];
    if (s.done || s.stopped) continue;
    bool due = false;
    switch (s.wait) {
      case WaitKind::NextFrame: due = time_.frameCount > s.startFrame; break;
      case WaitKind::Scaled: due = time_.frameCount > s.startFrame && time_.time >= s.until - 1e-9; break;
      case WaitKind::Realtime:
        due = time_.frameCount > s.startFrame && time_.realtimeSinceStartup >= s.until - 1e-9;
        break;
      case WaitKind::Until: due = time_.frameCount > s.startFrame && s.predicate && s.predicate(); break;
      case WaitKind::While: due = time_.frameCount > s.startFrame && !(s.predicate && s.predicate()); break;
      case WaitKind::FixedStep:
      case WaitKind::None: break;
    }
    if (due) Resume(s);
  }
  if (needsCompact_) Compact();
}

void CoroutineScheduler::ResumeFixed() {
  const size_t n = states_.size();
  for (size_t i = 0; i < n; ++i) {
    CoroutineState& s = *states_[i];
    if (!s.done && !s.stopped && s.wait == WaitKind::FixedStep) Resume(s);
  }
  if (needsCompact_) Compact();
}

void CoroutineScheduler::Compact() {
  if (running_) return;
  needsCompact_ = false;
  std::vector<std::coroutine_handle<>> dead;
  std::erase_if(states_, [&](const std::unique_ptr<CoroutineState>& s) {
    if (s->done || s->stopped) {
      dead.push_back(s->root);
      return true;
    }
    return false;
  });
  // Destroying a frame may run destructors that stop other sequences; do it after the erase.
  for (auto h : dead) h.destroy();
}

}  // namespace dovra
