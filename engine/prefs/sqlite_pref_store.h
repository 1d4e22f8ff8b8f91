#pragma once
// The game's preference store: an SQLite file with one row per key.
//
// The game thread never waits on the disk. Reads come from the values in memory; a write
// changes them at once and is handed to the store's writer thread, which commits the writes of
// a frame to the file (WAL mode, synchronous=NORMAL) as one transaction just after the frame
// (Poll(), called by the runtime at the end of each frame, wakes it). Save() asks for a flush
// and returns at once: the writer checkpoints the log into the database file with an fsync of
// both, and the flush is complete (durable even against a power cut) when onFlush is called
// from Poll() or WaitUntilFlushed() returns true. A killed game loses at most the writes since
// the last completed flush (in practice only its last frame) and never leaves a damaged file:
// the file always holds the values of the end of some frame.
//
// A write that cannot reach the file (the file locked by another program, a full disk) is not
// lost: it waits, with an error logged once, and is tried again at the next Save(), a few
// seconds later, and when the store closes; it is lost only if the store closes before it gets
// through, which is logged with the keys.
//
// Damage: on open the file gets a quick integrity check. A file that is not a database, is
// damaged, or is a database of something else is moved aside (renamed to
// "<file>.damaged-<UTC time>", with its -wal/-shm/-journal companions; never deleted), an error
// naming both paths is logged, and the store starts empty in a new file. A file that can be
// read but not written (a read-only file, a read-only folder, a file held by another program)
// is loaded, with an error, and changes are then kept in memory only. When no file can be used
// at all (an unwritable or impossible location, a device or other non-regular file) the error
// is logged and the store keeps its values in memory only, creating nothing, so the game still
// runs.
//
// Use it from one thread (the game's); the writer thread is its own business.
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"
#include "engine/prefs/pref_values.h"
#include "engine/prefs/pref_writer.h"
#include "engine/prefs/prefs_database.h"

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
  // Writes: in memory at once, in the file within moments (see above).
  void SetInt(const std::string& key, int32_t v) override;
  void SetFloat(const std::string& key, float v) override;
  void SetString(const std::string& key, const std::string& v) override;
  bool HasKey(const std::string& key) const override;
  // Asks the writer for a flush (see above) and returns at once. A failed flush is logged and
  // does not reach onFlush. Without a file it notifies onFlush at once.
  void Save() override;
  std::map<std::string, PrefValue> All() const override;
  // Wakes the writer for this frame's writes, logs what it reported and calls onFlush for
  // completed flushes.
  void Poll() override;

  // Waits up to `timeout` for every Save() so far to complete; false on time-out or when the
  // file could not be written meanwhile. For an orderly exit and for tests; a frame never waits.
  bool WaitUntilFlushed(std::chrono::milliseconds timeout = std::chrono::seconds(10));

  // False when the store fell back to memory.
  bool IsPersistent() const { return writer_ != nullptr; }
  const std::filesystem::path& Path() const { return path_; }
  // Where a damaged file found at open was moved; empty when none was.
  const std::filesystem::path& MovedAsideTo() const { return movedAsideTo_; }

 private:
  // Unwritable: the file is there and may be readable, but cannot be opened for writing.
  enum class OpenStatus { Ok, ReadOnly, Damaged, Unwritable, Failed };

  // Checks the file at `file` and loads its values; on Ok `db` is the open connection.
  OpenStatus Open(const std::filesystem::path& file, bool writable, std::unique_ptr<PrefsDatabase>& db,
                  std::string& reason);
  // Switches a checked file to WAL, creates the table in a fresh one, prepares the statements.
  OpenStatus Prepare(PrefsDatabase& db, bool fresh, std::string& reason);
  OpenStatus Load(PrefsDatabase& db, const std::filesystem::path& file, std::string& reason);
  // Loads the values from a private copy of the file and its log, for a file that cannot be
  // opened where it is.
  OpenStatus LoadCopy(std::string& reason);
  // Describes a failed SQLite call `what` in `reason`; the status its code calls for.
  static OpenStatus Failure(const PrefsDatabase& db, int rc, const char* what, std::string& reason);
  // Renames the file and the `companions` found beside it (suffixes such as "-wal").
  bool MoveAside(const std::vector<std::string>& companions, std::string& reason);
  void Write(const std::string& key, PrefValue value);

  std::filesystem::path path_;
  std::filesystem::path movedAsideTo_;
  Logger& log_;
  std::unique_ptr<PrefWriter> writer_;
  PrefValues values_;
};

}  // namespace dovra
