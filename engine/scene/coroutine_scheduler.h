#pragma once
// Runs the started timed sequences of one runtime.
#include <memory>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/scene/coroutine.h"

namespace dovra {

class CoroutineScheduler {
 public:
  CoroutineScheduler(const Time& time, Logger& log) : time_(time), log_(log) {}
  ~CoroutineScheduler();

  // Starts `co` for `owner` and runs it to its first wait. Returns its id (0 if it finished
  // at once or was empty).
  uint64_t Start(Component* owner, Co co);
  void Stop(uint64_t id);
  void StopAll(Component* owner);
  bool IsRunning(uint64_t id) const;
  // Resumes every sequence whose per-frame wait is over (scaled, real, condition, next frame).
  void ResumeFrame();
  // Resumes the sequences waiting for a fixed step.
  void ResumeFixed();
  // Sequences started and neither finished nor stopped.
  size_t Count() const;
  size_t CountFor(const Component* owner) const;
  const Time& time() const { return time_; }

 private:
  void Resume(CoroutineState& s);
  // A state that has just finished or been stopped no longer counts for its owner.
  static void Retire(CoroutineState& s);
  void Compact();
  const Time& time_;
  Logger& log_;
  uint64_t nextId_ = 1;
  // Started sequences in order of start (so of id).
  std::vector<std::unique_ptr<CoroutineState>> states_;
  std::vector<std::unique_ptr<CoroutineState>> spare_;  // finished states, reused by Start
  std::vector<std::coroutine_handle<>> dead_;           // Compact's scratch
  CoroutineState* running_ = nullptr;
  bool needsCompact_ = false;
};

}  // namespace dovra
