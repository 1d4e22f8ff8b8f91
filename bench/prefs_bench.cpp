// What the preference stores cost the game thread. The SQLite store hands writes and flushes
// to its writer thread (which commits them in WAL mode, synchronous=NORMAL, and checkpoints with
// fsync on a flush); the figures here are the game thread's share, except BM_SqliteFlushToDisk,
// which waits for the disk as the game thread used to. The store lives in the system's
// temporary folder: run it where that is a real disk, not a memory file system.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/log.h"
#include "engine/prefs/memory_pref_store.h"
#include "engine/prefs/sqlite_pref_store.h"

namespace {

using dovra::Logger;
using dovra::MemoryPrefStore;
using dovra::SqlitePrefStore;

// A store in a fresh temporary folder, removed afterwards.
class TempSqliteStore {
 public:
  TempSqliteStore() {
    std::string pattern = (std::filesystem::temp_directory_path() / "dovra-prefs-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;
    log_.SetConsoleEnabled(false);
    file_ = dir_ / "prefs.db";
    store_ = std::make_unique<SqlitePrefStore>(file_, log_);
    if (!store_->IsPersistent()) throw std::runtime_error("store fell back to memory");
  }
  ~TempSqliteStore() {
    store_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  SqlitePrefStore& operator*() { return *store_; }
  const std::filesystem::path& file() const { return file_; }

 private:
  std::filesystem::path dir_;
  std::filesystem::path file_;
  Logger log_;
  std::unique_ptr<SqlitePrefStore> store_;
};

std::vector<std::string> FewKeys() { return {"CoinSave", "DroneIndex", "LevelLocked0", "ModeLocked1", "SoundSave", "MusicSave", "DroneShow", "TutorialKey"}; }

template <class Store>
void IntWritesFewKeys(benchmark::State& state, Store& store) {
  const auto keys = FewKeys();
  int32_t i = 0;
  for (auto _ : state) {
    store.SetInt(keys[static_cast<size_t>(i) % keys.size()], i);
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}

template <class Store>
void IntWritesNewKeys(benchmark::State& state, Store& store) {
  int32_t i = 0;
  std::string key;
  for (auto _ : state) {
    key = "UpgrationLevel" + std::to_string(i);
    store.SetInt(key, i);
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_SqliteIntWriteFewKeys(benchmark::State& state) {
  TempSqliteStore store;
  IntWritesFewKeys(state, *store);
}
BENCHMARK(BM_SqliteIntWriteFewKeys)->UseRealTime();

void BM_SqliteIntWriteNewKeys(benchmark::State& state) {
  TempSqliteStore store;
  IntWritesNewKeys(state, *store);
}
BENCHMARK(BM_SqliteIntWriteNewKeys)->UseRealTime();

void BM_SqliteTextWriteFewKeys(benchmark::State& state) {
  TempSqliteStore store;
  const auto keys = FewKeys();
  // A changing value: SQLite skips the page write when a row is rewritten unchanged.
  std::string value;
  size_t i = 0;
  for (auto _ : state) {
    value = "52492665404497" + std::to_string(i);
    (*store).SetString(keys[i++ % keys.size()], value);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SqliteTextWriteFewKeys)->UseRealTime();

// The frame at a level's end: a handful of writes and the flush, with the writer idle
// before it (saves come seconds apart). Game-thread time only; the writer's disk time follows
// outside the timing and is reported as flush_ms.
// `settle` runs between frames, outside the timing, and returns its milliseconds.
template <class Store, class Settle>
void LevelEndFrames(benchmark::State& state, Store& store, Settle settle) {
  const auto keys = FewKeys();
  int32_t i = 0;
  double waited = 0.0;
  std::vector<double> frames;  // microseconds
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (size_t k = 0; k < 6; ++k) store.SetInt(keys[k], i + static_cast<int32_t>(k));
    store.Save();
    store.Poll();
    const auto frameEnd = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(frameEnd - start).count());
    frames.push_back(std::chrono::duration<double, std::micro>(frameEnd - start).count());
    waited += settle();
    ++i;
  }
  std::sort(frames.begin(), frames.end());
  state.counters["flush_ms"] = benchmark::Counter(waited / static_cast<double>(state.iterations()));
  state.counters["median_us"] = frames[frames.size() / 2];
  state.counters["p99_us"] = frames[frames.size() * 99 / 100];
  state.counters["max_us"] = frames.back();
}

void BM_SqliteLevelEndFrame(benchmark::State& state) {
  TempSqliteStore store;
  LevelEndFrames(state, *store, [&] {
    const auto start = std::chrono::steady_clock::now();
    if (!(*store).WaitUntilFlushed()) state.SkipWithError("flush failed");
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  });
}
BENCHMARK(BM_SqliteLevelEndFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(2000);

// A sound switch pressed over and over: write and flush every frame while earlier flushes are
// still on their way to the disk.
void BM_SqliteWriteThenSaveBackToBack(benchmark::State& state) {
  TempSqliteStore store;
  int32_t i = 0;
  for (auto _ : state) {
    (*store).SetInt("SoundSave", i++ & 1);
    (*store).Save();
    (*store).Poll();
  }
  (*store).WaitUntilFlushed();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SqliteWriteThenSaveBackToBack)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The same level-end frame while another program holds the file's write lock: the writes wait
// (and the writer's tries fail) without the game thread noticing.
void BM_SqliteLevelEndFrameFileLockedElsewhere(benchmark::State& state) {
  TempSqliteStore store;
  sqlite3* other = nullptr;
  sqlite3_open(store.file().c_str(), &other);
  if (sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) state.SkipWithError("no lock");
  const auto keys = FewKeys();
  int32_t i = 0;
  for (auto _ : state) {
    for (size_t k = 0; k < 6; ++k) (*store).SetInt(keys[k], i + static_cast<int32_t>(k));
    (*store).Save();
    (*store).Poll();
    ++i;
  }
  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(other);
}
BENCHMARK(BM_SqliteLevelEndFrameFileLockedElsewhere)->UseRealTime()->Unit(benchmark::kMicrosecond)->Iterations(2000);

// What a flush costs when it is waited for: the time from Save() until the write is on disk,
// which the game thread used to spend inside Save().
void BM_SqliteFlushToDisk(benchmark::State& state) {
  TempSqliteStore store;
  int32_t i = 0;
  for (auto _ : state) {
    (*store).SetInt("SoundSave", i++ & 1);
    (*store).Save();
    if (!(*store).WaitUntilFlushed()) state.SkipWithError("flush failed");
  }
}
BENCHMARK(BM_SqliteFlushToDisk)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(2000);

// The same frame on the in-memory store: what the frame costs with no disk and no thread at all
// (its worst frames are the machine's own noise).
void BM_MemoryLevelEndFrame(benchmark::State& state) {
  MemoryPrefStore store;
  LevelEndFrames(state, store, [] { return 0.0; });
}
BENCHMARK(BM_MemoryLevelEndFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(2000);

void BM_MemoryIntWriteFewKeys(benchmark::State& state) {
  MemoryPrefStore store;
  IntWritesFewKeys(state, store);
}
BENCHMARK(BM_MemoryIntWriteFewKeys)->UseRealTime();

void BM_MemoryIntWriteNewKeys(benchmark::State& state) {
  MemoryPrefStore store;
  IntWritesNewKeys(state, store);
}
BENCHMARK(BM_MemoryIntWriteNewKeys)->UseRealTime();

}  // namespace
