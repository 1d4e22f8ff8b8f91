#pragma once
// The game's preference store: an SQLite file with one row per key.
//
// Durability: the file runs in WAL mode with synchronous=NORMAL and every write is its own
// committed statement, so a write has reached the operating system by the time the setter
// returns and survives the game being killed. Only a power cut or an OS crash can lose the
// writes since the last Save(), which checkpoints the log into the file with an fsync of both.
//
// Damage: on open the file gets a quick integrity check. A file that is not a database, is
// damaged, or is a database of something else is moved aside (renamed to
// "<file>.damaged-<UTC time>", with its -wal/-shm/-journal companions; never deleted), an error
// naming both paths is logged, and the store starts empty in a new file. When no file can be used
// at all (an unwritable or impossible location, a lock held elsewhere) the error is logged and
// the store keeps its values in memory only, so the game still runs. A read-only file is loaded,
// with an error, and changes are then kept in memory only.
//
// Not thread-safe: use it from the main thread.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"
#include "engine/prefs/pref_values.h"

namespace dovra {

class SqlitePrefStore final : public PrefStore {
 public:
  // Opens or creates the store at `path`, creating its folder if needed. `log` receives the
  // store's error lines and must outlive it.
  SqlitePrefStore(std::filesystem::path path, Logger& log);
  ~SqlitePrefStore() override;
  SqlitePrefStore(const SqlitePrefStore&) = delete;
  SqlitePrefStore& operator=(const SqlitePrefStore&) = delete;

  int32_t GetInt(const std::string& key, int32_t def = 0) const override;
  float GetFloat(const std::string& key, float def = 0.0f) const override;
  std::string GetString(const std::string& key, const std::string& def = "") const override;
  // A write that cannot reach the file is logged as an error; the value still holds for this run.
  void SetInt(const std::string& key, int32_t v) override;
  void SetFloat(const std::string& key, float v) override;
  void SetString(const std::string& key, const std::string& v) override;
  bool HasKey(const std::string& key) const override;
  // Checkpoints the log into the database file, both synced to disk. A failed flush is logged
  // and does not reach onFlush. Without a file it only notifies onFlush.
  void Save() override;
  std::map<std::string, PrefValue> All() const override;

  // False when the store fell back to memory.
  bool IsPersistent() const { return db_ != nullptr; }
  const std::filesystem::path& Path() const { return path_; }
  // Where a damaged file found at open was moved; empty when none was.
  const std::filesystem::path& MovedAsideTo() const { return movedAsideTo_; }

 private:
  struct Db;
  enum class OpenStatus { Ok, ReadOnly, Damaged, Failed };

  // Checks the file and loads its values; on Ok db_ is the open connection.
  OpenStatus Open(std::string& reason);
  // Switches a checked file to WAL, creates the table in a fresh one, prepares the statements.
  OpenStatus Prepare(Db& db, bool fresh, std::string& reason);
  OpenStatus Load(Db& db, std::string& reason);
  // Describes a failed SQLite call `what` in `reason`; damage if `rc` says the file is damaged.
  static OpenStatus Failure(const Db& db, int rc, const char* what, std::string& reason);
  // Renames the file and the `companions` found beside it (suffixes such as "-wal").
  bool MoveAside(const std::vector<std::string>& companions, std::string& reason);
  void Write(const std::string& key, PrefValue value);

  std::filesystem::path path_;
  std::filesystem::path movedAsideTo_;
  Logger& log_;
  std::unique_ptr<Db> db_;
  PrefValues values_;
};

}  // namespace dovra
