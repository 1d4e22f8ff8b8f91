// Writes per second to the preference stores. Each SQLite write is its own committed
// statement in WAL mode (synchronous=NORMAL); Save() adds a checkpoint with fsync.
#include <benchmark/benchmark.h>
#include <stdlib.h>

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
    store_ = std::make_unique<SqlitePrefStore>(dir_ / "prefs.db", log_);
    if (!store_->IsPersistent()) throw std::runtime_error("store fell back to memory");
  }
  ~TempSqliteStore() {
    store_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  SqlitePrefStore& operator*() { return *store_; }

 private:
  std::filesystem::path dir_;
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

// A write followed by the explicit flush, as a daily-reward claim or a sound toggle does.
void BM_SqliteWriteThenSave(benchmark::State& state) {
  TempSqliteStore store;
  int32_t i = 0;
  for (auto _ : state) {
    (*store).SetInt("SoundSave", i++ & 1);
    (*store).Save();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SqliteWriteThenSave)->UseRealTime();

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
