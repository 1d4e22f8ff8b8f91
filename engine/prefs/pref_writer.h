#pragma once
// The preference store's writer thread: it owns the open database and takes the disk's waits
// (commits, the synced flush, a file locked elsewhere) off the game thread.
//
// The game thread stages writes and flush requests on its own side, without a lock, and hands
// them over once, at the end of its frame (the runtime polls the store then), with a lock it
// only tries (when the writer holds it at that moment, the hand-over waits for the next frame)
// and one wake-up: the game thread never waits for the writer, and a frame's writes reach the
// file together, as one transaction, just after the frame. A killed game therefore loses at most the writes of its last frame or so
// (never more than those after the last completed flush), and the file always holds the values
// of the end of some frame: never half of a batch. A flush request additionally checkpoints the
// log into the file with both synced; a flush is complete, and durable, when WaitFlushed or
// Take says so.
//
// A commit that fails (the file locked elsewhere, a full disk) loses nothing: its values wait,
// under any newer ones, and are tried again at the next flush request, after a few seconds, and
// when the writer stops. Reports (errors, completed flushes) are collected for the game thread,
// which logs them: the writer never calls into the game.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/prefs/prefs_database.h"

namespace dovra {

class PrefWriter {
 public:
  // `path` only names the file in reports. `retryAfter`: how long failed writes wait for the
  // next try when no flush is requested.
  PrefWriter(std::unique_ptr<PrefsDatabase> db, std::string path,
             std::chrono::milliseconds retryAfter = std::chrono::seconds(5));
  // Stop() if not done yet.
  ~PrefWriter();
  PrefWriter(const PrefWriter&) = delete;
  PrefWriter& operator=(const PrefWriter&) = delete;

  // Game thread: a write of `key`, replacing any of the same key still waiting.
  void Write(const std::string& key, const PrefValue& value);
  // Game thread: asks for a flush of every write so far.
  void RequestFlush();
  // Game thread, once a frame: hands the staged writes and flushes over and wakes the writer.
  void Kick();
  // Game thread: hands everything over and waits up to `timeout` for every flush requested so
  // far; false on time-out or when the writer failed meanwhile (the writes still wait for their
  // next try).
  bool WaitFlushed(std::chrono::milliseconds timeout);

  struct Report {
    uint64_t flushesCompleted = 0;  // flush requests completed since the last Take
    std::vector<std::string> errors;
    std::vector<std::string> notes;  // informational lines (waiting writes that went through)
  };
  // Game thread: what happened since the last call (nothing, this time, if the writer holds
  // the lock at that moment).
  Report Take();

  // Commits what waits and flushes once more, then ends the thread. Writes that still cannot
  // reach the file are named in the last report's errors.
  void Stop();

 private:
  void Run();
  // Moves the staged writes and flush requests to the writer's side; called locked.
  void Hand(std::unique_lock<std::mutex>& lock);
  // One try at committing the waiting writes (and flushing, when asked); called unlocked.
  void Attempt(std::unique_lock<std::mutex>& lock, bool last);

  // The game thread's side.
  std::map<std::string, PrefValue> staged_;
  uint64_t stagedFlushes_ = 0;

  std::unique_ptr<PrefsDatabase> db_;
  const std::string path_;
  const std::chrono::milliseconds retryAfter_;

  std::mutex mutex_;
  std::condition_variable wake_;      // work for the writer
  std::condition_variable progress_;  // a flush completed or failed
  std::map<std::string, PrefValue> waiting_;
  uint64_t flushRequested_ = 0;  // numbered flush requests
  uint64_t flushDone_ = 0;
  uint64_t flushReported_ = 0;
  uint64_t failedWithRequested_ = 0;  // flushRequested_ when the last try failed
  uint64_t failures_ = 0;
  bool failing_ = false;
  bool stop_ = false;
  std::chrono::steady_clock::time_point retryAt_;
  Report report_;
  std::thread thread_;
};

}  // namespace dovra
