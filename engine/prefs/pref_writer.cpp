#include "engine/prefs/pref_writer.h"

#include <pthread.h>
#include <sched.h>

#include <utility>

namespace dovra {
namespace {

std::string KeyList(const std::map<std::string, PrefValue>& values) {
  std::string out;
  size_t shown = 0;
  for (const auto& [key, value] : values) {
    if (shown == 8) {
      out += ", ...";
      break;
    }
    if (shown++) out += ", ";
    out += '"' + key + '"';
  }
  return out;
}

// How often an unwoken writer looks for waiting writes.
constexpr std::chrono::milliseconds kLookAfter(500);

}  // namespace

PrefWriter::PrefWriter(std::unique_ptr<PrefsDatabase> db, std::string path, std::chrono::milliseconds retryAfter)
    : db_(std::move(db)), path_(std::move(path)), retryAfter_(retryAfter) {
  thread_ = std::thread([this] { Run(); });
}

PrefWriter::~PrefWriter() { Stop(); }

void PrefWriter::Write(const std::string& key, const PrefValue& value) { staged_.insert_or_assign(key, value); }

void PrefWriter::RequestFlush() { ++stagedFlushes_; }

void PrefWriter::Hand(std::unique_lock<std::mutex>&) {
  // The staged values are the newer ones: they keep their nodes, the older waiting ones of
  // other keys join them, and what is left over is stale.
  staged_.merge(waiting_);
  waiting_.swap(staged_);
  staged_.clear();
  flushRequested_ += stagedFlushes_;
  stagedFlushes_ = 0;
}

void PrefWriter::Kick() {
  if (staged_.empty() && stagedFlushes_ == 0) return;
  bool work;
  {
    // Never waits for the writer: if it holds the lock right now, the hand-over is next frame's.
    std::unique_lock<std::mutex> lock(mutex_, std::try_to_lock);
    if (!lock) return;
    Hand(lock);
    work = !waiting_.empty() || flushRequested_ > flushDone_;
  }
  if (work) wake_.notify_one();
}

bool PrefWriter::WaitFlushed(std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(mutex_);
  Hand(lock);
  wake_.notify_one();
  const uint64_t target = flushRequested_;
  const uint64_t failuresBefore = failures_;
  progress_.wait_for(lock, timeout, [&] { return flushDone_ >= target || failures_ != failuresBefore || stop_; });
  return flushDone_ >= target;
}

PrefWriter::Report PrefWriter::Take() {
  std::unique_lock<std::mutex> lock(mutex_, std::try_to_lock);
  if (!lock) return {};  // next frame
  Report out = std::exchange(report_, {});
  out.flushesCompleted = flushDone_ - flushReported_;
  flushReported_ = flushDone_;
  return out;
}

void PrefWriter::Stop() {
  {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!thread_.joinable() || stop_) return;
    Hand(lock);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void PrefWriter::Run() {
  // A background thread: woken at the end of a frame, it must not push the game thread off its
  // core (the scheduler's wake-up preemption) when the cores are busy. Best effort.
  sched_param batch{};
  pthread_setschedparam(pthread_self(), SCHED_BATCH, &batch);
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    auto ready = [&] {
      if (stop_) return true;
      // After a failure the writes wait for the next flush request or the retry time.
      if (failing_) return flushRequested_ > failedWithRequested_;
      return !waiting_.empty() || flushRequested_ > flushDone_;
    };
    // Woken by Kick() at the end of a frame; also looks by itself now and then, for a store
    // whose owner does not poll it.
    if (failing_)
      wake_.wait_until(lock, retryAt_, ready);
    else if (!wake_.wait_for(lock, kLookAfter, ready) && waiting_.empty())
      continue;
    if (stop_) break;
    Attempt(lock, false);
  }
  Attempt(lock, true);
}

void PrefWriter::Attempt(std::unique_lock<std::mutex>& lock, bool last) {
  std::map<std::string, PrefValue> taken;
  taken.swap(waiting_);
  const uint64_t target = flushRequested_;
  const bool wantFlush = target > flushDone_ || (last && !taken.empty());
  PrefBatch batch;
  batch.reserve(taken.size());
  for (const auto& [key, value] : taken) batch.emplace_back(key, value);
  lock.unlock();

  std::string writeError = batch.empty() ? std::string() : db_->Write(batch);
  std::string flushError = writeError.empty() && wantFlush ? db_->Checkpoint() : std::string();
  batch.clear();

  lock.lock();
  if (!writeError.empty()) {
    // Nothing of the batch is in the file: it waits again, under anything written meanwhile.
    while (!taken.empty()) waiting_.insert(taken.extract(taken.begin()));  // a newer value stays
  }
  const std::string& error = writeError.empty() ? flushError : writeError;
  if (!error.empty()) {
    ++failures_;
    if (last) {
      report_.errors.push_back(writeError.empty()
                                   ? "Preferences: could not flush " + path_ + " before closing (" + error + ")"
                                   : "Preferences: could not write " + std::to_string(waiting_.size()) + " values to " + path_ +
                                         " before closing (" + error + "); lost: " + KeyList(waiting_));
    } else if (!failing_ || target > failedWithRequested_) {
      // Once per failing stretch, and again for each flush asked for meanwhile.
      report_.errors.push_back(writeError.empty()
                                   ? "Preferences: could not flush " + path_ + " (" + error + "); trying again later"
                                   : "Preferences: could not write " + std::to_string(waiting_.size()) + " values to " +
                                         path_ + " (" + error + "); they are kept and tried again at the next save");
    }
    failing_ = true;
    failedWithRequested_ = flushRequested_;
    retryAt_ = std::chrono::steady_clock::now() + retryAfter_;
  } else {
    if (failing_) report_.notes.push_back("Preferences: the writes that were waiting reached " + path_);
    failing_ = false;
    if (wantFlush && target > flushDone_) flushDone_ = target;
  }
  progress_.notify_all();
}

}  // namespace dovra
