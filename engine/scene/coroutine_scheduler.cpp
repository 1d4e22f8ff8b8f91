#include "engine/scene/coroutine_scheduler.h"

#include <algorithm>
#include <string>

#include "engine/scene/component.h"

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
  std::unique_ptr<CoroutineState> state;
  if (spare_.empty()) {
    state = std::make_unique<CoroutineState>();
  } else {
    state = std::move(spare_.back());
    spare_.pop_back();
    *state = CoroutineState{};
  }
  state->id = nextId_++;
  state->owner = owner;
  state->root = h;
  state->leaf = h;
  state->scheduler = this;
  h.promise().state = state.get();
  CoroutineState* raw = state.get();
  states_.push_back(std::move(state));
  if (owner) owner->liveSequences_.push_back(raw->id);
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
  if (s.done && !s.stopped) Retire(s);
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

void CoroutineScheduler::Retire(CoroutineState& s) {
  if (s.owner) std::erase(s.owner->liveSequences_, s.id);
}

void CoroutineScheduler::Stop(uint64_t id) {
  auto it = std::lower_bound(states_.begin(), states_.end(), id,
                             [](const std::unique_ptr<CoroutineState>& s, uint64_t v) { return s->id < v; });
  if (it == states_.end() || (*it)->id != id || (*it)->done) return;
  CoroutineState& s = **it;
  if (!s.stopped) Retire(s);
  s.stopped = true;
  needsCompact_ = true;
  // Outside a running sequence its frame goes at once; the list is compacted once per frame
  // (a pooled object restarting its timed return would otherwise compact it every time).
  if (!running_ && s.root) {
    const std::coroutine_handle<> root = s.root;
    s.root = {};
    root.destroy();
  }
}

// Each of the owner's live sequences is found by its id (the states are in id order), so a
// deactivation costs what its own sequences cost, whatever else is running. As in Stop, the
// frames go at once outside a running sequence and the list is compacted once per frame.
void CoroutineScheduler::StopAll(Component* owner) {
  if (!owner || owner->liveSequences_.empty()) return;
  const std::vector<uint64_t> ids = owner->liveSequences_;
  for (const uint64_t id : ids) Stop(id);
}

bool CoroutineScheduler::IsRunning(uint64_t id) const {
  return std::any_of(states_.begin(), states_.end(),
                     [&](const auto& s) { return s->id == id && !s->done && !s->stopped; });
}

size_t CoroutineScheduler::Count() const {
  return std::count_if(states_.begin(), states_.end(), [](const auto& s) { return !s->done && !s->stopped; });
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
  // Finished states go to the spare list (their frames are destroyed below).
  std::vector<std::coroutine_handle<>> dead;
  dead.swap(dead_);
  dead.clear();
  size_t w = 0;
  for (size_t r = 0; r < states_.size(); ++r) {
    if (states_[r]->done || states_[r]->stopped) {
      if (states_[r]->root) dead.push_back(states_[r]->root);
      states_[r]->root = {};
      states_[r]->predicate = nullptr;
      spare_.push_back(std::move(states_[r]));
    } else {
      if (w != r) states_[w] = std::move(states_[r]);
      ++w;
    }
  }
  states_.resize(w);
  // Destroying a frame may run destructors that stop other sequences (and compact again);
  // do it after the erase.
  for (auto h : dead) h.destroy();
  dead.clear();
  if (dead_.capacity() < dead.capacity()) dead_.swap(dead);
}

}  // namespace dovra
