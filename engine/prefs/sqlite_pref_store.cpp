/*
 * Serves preferences from an in-memory map filled at construction, while a PrefWriter thread
 * carries changes to SQLite. The constructor runs the whole opening: Open checks the file, and
 * Prepare and Load make it usable; a damaged file is renamed by MoveAside so a new one can be
 * made, and an unwritable one is read through LoadCopy. An Ok result hands the connection to the
 * writer; otherwise writer_ stays null and changes live in memory. From then on Poll must run
 * regularly, because it hands over staged writes and brings back errors and completed flushes.
 */
#include "engine/prefs/sqlite_pref_store.h"

#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>
#include <system_error>
#include <vector>

namespace dovra {
namespace {

// Stamped into a new file's user_version and compared at open. A file with another number is
// treated as damaged and moved aside, so changing this sets existing preferences aside unless Open
// learns to convert them.
constexpr int kSchemaVersion = 1;
// How long one SQLite call waits for a lock held elsewhere. At open this is the game's start;
// afterwards only the writer thread waits.
constexpr int kBusyTimeoutMs = 1000;
// Files that travel with the database file.
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

// Extended result codes carry the primary code in their low byte: SQLITE_CORRUPT_INDEX is 779, and
// 779 & 0xff gives 11, SQLITE_CORRUPT.
bool IsDamage(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// The file may be fine, but this process cannot open it for writing where it is.
bool IsUnwritable(int rc) {
  switch (rc & 0xff) {
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return true;
    default:
      return false;
  }
}

// The stamp has one-second resolution, so two calls can return the same text; MoveAside adds a
// number when the name is taken.
std::string UtcStamp() {
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
  return buf;
}

// Appends to the name itself, where operator/ would add a path component: prefs.db with -wal
// becomes prefs.db-wal in the same folder.
std::filesystem::path WithSuffix(const std::filesystem::path& p, const std::string& suffix) {
  return std::filesystem::path(p.string() + suffix);
}

// Does not follow links, so a dangling link still counts as a taken name. A path that cannot be
// examined counts as absent.
bool Exists(const std::filesystem::path& p) {
  std::error_code ec;
  return std::filesystem::symlink_status(p, ec).type() != std::filesystem::file_type::not_found && !ec;
}

// A fresh private folder, removed with its contents at the end.
class ScratchFolder {
 public:
  // mkdtemp fills in the X characters in place and creates the folder for this user alone. On
  // failure path_ stays empty, which the user of the class has to test.
  ScratchFolder() {
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "dovra-prefs-copy-XXXXXX").string();
    if (!ec && mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace

// Turns a result code into a status and a reason. Call it before anything else runs on the
// connection, because the message comes from the connection's latest error.
SqlitePrefStore::OpenStatus SqlitePrefStore::Failure(const PrefsDatabase& db, int rc, const char* what,
                                                     std::string& reason) {
  reason = std::string(what) + ": " + db.Error();
  if (IsDamage(rc)) return OpenStatus::Damaged;
  return IsUnwritable(rc) ? OpenStatus::Unwritable : OpenStatus::Failed;
}

SqlitePrefStore::SqlitePrefStore(std::filesystem::path path, Logger& log)
    : path_(std::move(path)), log_(log) {
  // Companion files that are there before the store touches the file belong to it; any that
  // opening a damaged file creates are empty and are removed again.
  std::vector<std::string> foundCompanions;
  for (const char* c : kCompanions) {
    if (!path_.empty() && Exists(WithSuffix(path_, c))) foundCompanions.emplace_back(c);
  }
  std::unique_ptr<PrefsDatabase> db;
  std::string reason;
  // Fills values_ as well as `db`. Damaged and Unwritable get a second chance below; the other
  // results are final.
  OpenStatus status = Open(path_, true, db, reason);
  if (status == OpenStatus::Damaged) {
    std::string damage = reason;
    if (MoveAside(foundCompanions, reason)) {
      log_.Error("Preferences: " + path_.string() + " is damaged (" + damage + "); moved it to " +
                 movedAsideTo_.string() + " and starting with empty preferences");
      status = Open(path_, true, db, reason);
      // One replacement is tried. Whatever goes wrong with the new file ends in Failed, so it is
      // neither moved aside nor read through a copy.
      if (status != OpenStatus::Ok) status = OpenStatus::Failed;
    } else {
      log_.Error("Preferences: " + path_.string() + " is damaged (" + damage +
                 ") and could not be moved aside (" + reason + "); left it in place");
      reason = "the damaged file is in the way";
      status = OpenStatus::Failed;
    }
  }
  if (status == OpenStatus::Unwritable) {
    // LoadCopy overwrites `reason`, so the original cause is kept for the log.
    const std::string why = reason;
    status = LoadCopy(reason);
    if (status == OpenStatus::ReadOnly) {
      log_.Error("Preferences: " + path_.string() + " cannot be written (" + why +
                 "); its values are loaded, but changes are kept in memory only and will not be saved");
    } else {
      reason = why + "; reading a copy: " + reason;
      status = OpenStatus::Failed;
    }
  } else if (status == OpenStatus::ReadOnly) {
    log_.Error("Preferences: " + path_.string() +
               " is read-only; its values are loaded, but changes are kept in memory only and will not be saved");
  }
  if (status == OpenStatus::Failed) {
    log_.Error("Preferences: cannot use " + path_.string() + " (" + reason +
               "); preferences are kept in memory only and will not be saved");
    // A load that failed partway may have left some values behind; the game starts from none
    // rather than from a part.
    values_.Clear();
  }
  // Open fills `db` when it returns Ok, and the connection then belongs to the writer thread. In
  // the other cases the null writer_ marks memory-only mode for the methods below.
  if (status == OpenStatus::Ok) writer_ = std::make_unique<PrefWriter>(std::move(db), path_.string());
}

// Stop hands over what is still staged, makes the last attempt and joins the thread. The Poll
// after it logs that attempt's report and may call onFlush, so whatever the observer uses must
// still be alive here.
SqlitePrefStore::~SqlitePrefStore() {
  if (!writer_) return;
  writer_->Stop();
  Poll();
}

// Checks `file` and loads its values into values_. `out` is filled for Ok alone; on the other
// returns the local connection closes, which lets MoveAside rename the file afterwards. With
// `writable` false the best result is ReadOnly.
SqlitePrefStore::OpenStatus SqlitePrefStore::Open(const std::filesystem::path& file, bool writable,
                                                  std::unique_ptr<PrefsDatabase>& out, std::string& reason) {
  out.reset();
  values_.Clear();
  if (file.empty()) {
    reason = "no location for the file";
    return OpenStatus::Failed;
  }
  std::error_code ec;
  // Follows links, so a link to a regular file is accepted. A status that cannot be read is
  // neither not_found nor regular and is refused below.
  const auto type = std::filesystem::status(file, ec).type();
  if (type == std::filesystem::file_type::directory) {
    reason = "it is a folder";
    return OpenStatus::Failed;
  }
  // A device, pipe or socket: SQLite would put its log and lock files beside it.
  if (type != std::filesystem::file_type::not_found && type != std::filesystem::file_type::regular) {
    reason = "it is not a regular file";
    return OpenStatus::Failed;
  }
  if (writable && file.has_parent_path()) {
    std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) {
      reason = "cannot create folder " + file.parent_path().string() + ": " + ec.message();
      return OpenStatus::Failed;
    }
  }
  // SQLite would open such a file read-only and still leave its log and index files beside it
  // (or fail on a folder it cannot add them to): the store reads a copy instead.
  if (writable && type == std::filesystem::file_type::regular) {
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    if (access(file.c_str(), W_OK) != 0) {
      reason = "the file is read-only";
      return OpenStatus::Unwritable;
    }
    if (access(folder.c_str(), W_OK) != 0) {
      reason = "its folder is read-only";
      return OpenStatus::Unwritable;
    }
  }

  auto db = std::make_unique<PrefsDatabase>();
  int rc = sqlite3_open_v2(file.c_str(), &db->handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    reason = db->Error();
    // Unwritable leads to reading a copy, which needs an existing file; if there was none, the
    // result is Failed.
    return type == std::filesystem::file_type::regular && IsUnwritable(rc) ? OpenStatus::Unwritable : OpenStatus::Failed;
  }
  // From here on result codes can carry extended bits, which is why IsDamage and IsUnwritable mask
  // them.
  sqlite3_extended_result_codes(db->handle, 1);
  sqlite3_busy_timeout(db->handle, kBusyTimeoutMs);
  // Until the file has passed its checks, closing must not checkpoint a log into it: a damaged
  // file is moved aside exactly as it was found.
  sqlite3_db_config(db->handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

  std::vector<std::string> rows;
  if ((rc = db->Rows("PRAGMA quick_check", rows)) != SQLITE_OK) return Failure(*db, rc, "integrity check", reason);
  // A sound file gives exactly one row, "ok"; otherwise the rows describe problems, and the first
  // is quoted with its line breaks flattened to keep the log entry on one line.
  if (rows.size() != 1 || rows[0] != "ok") {
    std::string found = rows.empty() ? std::string("no result") : rows[0];
    std::replace(found.begin(), found.end(), '\n', ' ');
    reason = "integrity check: " + found;
    return OpenStatus::Damaged;
  }

  rows.clear();
  if ((rc = db->Rows("SELECT name FROM sqlite_schema WHERE name NOT LIKE 'sqlite_%'", rows)) != SQLITE_OK)
    return Failure(*db, rc, "reading the schema", reason);
  // No objects of its own means a file just created or an empty one: Prepare builds the table, and
  // there is nothing to load.
  bool fresh = rows.empty();
  if (!fresh) {
    // Exactly our table, with our columns and our version; anything else is not our file.
    rows.clear();
    if ((rc = db->Rows("SELECT name || ':' || upper(type) || ':' || pk FROM pragma_table_info('prefs') ORDER BY cid",
                       rows)) != SQLITE_OK)
      return Failure(*db, rc, "reading the schema", reason);
    // Each entry is name, declared type and position in the primary key. The value column is
    // declared without a type, hence the empty middle part of "value::0".
    const std::vector<std::string> expected = {"key:TEXT:1", "kind:TEXT:0", "value::0"};
    if (rows != expected) {
      reason = rows.empty() ? "no prefs table" : "unexpected columns in the prefs table";
      return OpenStatus::Damaged;
    }
    rows.clear();
    if ((rc = db->Rows("PRAGMA user_version", rows)) != SQLITE_OK) return Failure(*db, rc, "reading the schema", reason);
    if (rows.size() != 1 || rows[0] != std::to_string(kSchemaVersion)) {
      reason = "schema version " + (rows.empty() ? std::string("?") : rows[0]);
      return OpenStatus::Damaged;
    }
  }

  // A copy is opened read-write but treated as read-only here, so it skips Prepare. SQLite can
  // also fall back to read-only by itself even though the access checks passed.
  const bool readOnly = !writable || sqlite3_db_readonly(db->handle, "main") == 1;
  if (!readOnly) {
    OpenStatus s = Prepare(*db, fresh, reason);
    if (s != OpenStatus::Ok) return s;
  }
  if (!fresh) {
    OpenStatus s = Load(*db, file, reason);
    if (s != OpenStatus::Ok) return s;
  }
  if (readOnly) return OpenStatus::ReadOnly;
  // The file has passed its checks, so closing may again fold the log into it.
  sqlite3_db_config(db->handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  out = std::move(db);
  return OpenStatus::Ok;
}

// Reads the values through a temporary copy, so SQLite creates no companion files beside the
// original. Open closes its connection to the copy before returning, and the scratch folder is
// then deleted with everything in it.
SqlitePrefStore::OpenStatus SqlitePrefStore::LoadCopy(std::string& reason) {
  ScratchFolder scratch;
  if (scratch.path().empty()) {
    reason = "no temporary folder";
    return OpenStatus::Failed;
  }
  const std::filesystem::path copy = scratch.path() / "prefs.db";
  std::error_code ec;
  std::filesystem::copy_file(path_, copy, ec);
  if (ec) {
    reason = ec.message();
    return OpenStatus::Failed;
  }
  // The log holds the latest committed writes when the game that made them did not close the
  // store (it was killed, or still runs).
  if (Exists(WithSuffix(path_, "-wal"))) {
    // The log has to carry the copy's name plus -wal or SQLite would not find it. The -shm index
    // is not copied, since SQLite rebuilds it from the log.
    std::filesystem::copy_file(WithSuffix(path_, "-wal"), WithSuffix(copy, "-wal"), ec);
    if (ec) {
      reason = "its log: " + ec.message();
      return OpenStatus::Failed;
    }
  }
  std::unique_ptr<PrefsDatabase> db;
  OpenStatus s = Open(copy, false, db, reason);
  // Damage found in the copy ends as Failed, so the original stays where it is.
  if (s == OpenStatus::Damaged) reason = "damaged (" + reason + ")";
  return s == OpenStatus::ReadOnly ? OpenStatus::ReadOnly : OpenStatus::Failed;
}

// Sets the connection up for writing: journal mode first, then the table if the file is fresh, and
// last the statements, which cannot be prepared until the table exists.
SqlitePrefStore::OpenStatus SqlitePrefStore::Prepare(PrefsDatabase& db, bool fresh, std::string& reason) {
  int rc = SQLITE_OK;
  std::vector<std::string> rows;
  if ((rc = db.Rows("PRAGMA journal_mode=WAL", rows)) != SQLITE_OK) return Failure(db, rc, "switching to WAL", reason);
  // SQLite answers with the mode now in force, so a refused switch arrives as another mode name
  // and not as an error. The store goes on with that mode.
  if (rows.size() != 1 || rows[0] != "wal") {
    log_.Warning("Preferences: " + path_.string() + " could not use WAL journaling (mode " +
                 (rows.empty() ? std::string("?") : rows[0]) + ")");
  }
  // In WAL mode NORMAL leaves commits unsynced and syncs at checkpoints. Commits stay cheap, and a
  // flush therefore needs a checkpoint to be durable.
  if ((rc = db.Exec("PRAGMA synchronous=NORMAL")) != SQLITE_OK) return Failure(db, rc, "setting synchronous", reason);
  if (fresh) {
    // Table and version are committed together. A table without its version would read as version
    // 0 at the next start and be moved aside as damaged.
    const std::string create =
        "BEGIN;"
        "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value) WITHOUT ROWID;"
        "PRAGMA user_version=" + std::to_string(kSchemaVersion) + ";"
        "COMMIT;";
    if ((rc = db.Exec(create.c_str())) != SQLITE_OK) {
      // The message is read before the rollback, which would replace it.
      OpenStatus s = Failure(db, rc, "creating the table", reason);
      db.Exec("ROLLBACK");
      return s;
    }
  }

  if ((rc = db.PrepareStatements()) != SQLITE_OK) return Failure(db, rc, "preparing the statements", reason);
  return OpenStatus::Ok;
}

// Copies the rows into values_, checking that the stored type agrees with the kind. A row that
// does not fit is logged and skipped, while a failing read ends the load with an error status.
SqlitePrefStore::OpenStatus SqlitePrefStore::Load(PrefsDatabase& db, const std::filesystem::path& file, std::string& reason) {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(db.handle, "SELECT key, kind, value FROM prefs", -1, &raw, nullptr);
  SqliteStmt load(raw);
  if (rc != SQLITE_OK) return Failure(db, rc, "reading the values", reason);
  while ((rc = sqlite3_step(load.get())) == SQLITE_ROW) {
    sqlite3_stmt* s = load.get();
    std::string key = SqliteColumnText(s, 0);
    std::string kind = SqliteColumnText(s, 1);
    int type = sqlite3_column_type(s, 2);
    if (kind == kPrefKindInt && type == SQLITE_INTEGER) {
      sqlite3_int64 v = sqlite3_column_int64(s, 2);
      // A stored 3000000000 exceeds the int32_t maximum of 2147483647; it is not truncated but
      // falls through to the log line below.
      if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()) {
        values_.Set(key, static_cast<int32_t>(v));
        continue;
      }
    } else if (kind == kPrefKindFloat && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
      values_.Set(key, static_cast<float>(sqlite3_column_double(s, 2)));
      continue;
    } else if (kind == kPrefKindFloat && type == SQLITE_NULL) {
      // SQLite keeps NaN as NULL.
      values_.Set(key, std::numeric_limits<float>::quiet_NaN());
      continue;
    } else if (kind == kPrefKindText && (type == SQLITE_TEXT || type == SQLITE_BLOB)) {
      values_.Set(key, SqliteColumnText(s, 2));
      continue;
    }
    // Left in the file untouched; a later write of the key replaces it.
    log_.Error("Preferences: ignoring key \"" + key + "\" in " + file.string() +
               ": its stored value does not fit its kind \"" + kind + "\"");
  }
  // The loop ends on SQLITE_DONE or on an error, so this tells a complete read from one that broke
  // off.
  if (rc != SQLITE_DONE) return Failure(db, rc, "reading the values", reason);
  return OpenStatus::Ok;
}

// Renames the damaged file together with the companions that were there at the start. `companions`
// must be collected before the first Open, or files made by that open would be taken for the
// user's. False means no new file may be created at path_.
bool SqlitePrefStore::MoveAside(const std::vector<std::string>& companions, std::string& reason) {
  values_.Clear();
  std::error_code ec;
  for (const char* c : kCompanions) {
    if (std::find(companions.begin(), companions.end(), c) == companions.end()) {
      // Companions that the failed open created go away first, so that none is left for the new
      // file to pick up.
      std::filesystem::remove(WithSuffix(path_, c), ec);
    }
  }
  const std::string stamp = UtcStamp();
  std::filesystem::path target;
  // Looks for a free name: the first try ends in the stamp alone, the next ones in -2, -3 and so
  // on. Companion names are checked too, because rename would silently replace an existing file.
  for (int n = 1;; ++n) {
    std::string suffix = ".damaged-";
    suffix += stamp;
    if (n > 1) {
      suffix += '-';
      suffix += std::to_string(n);
    }
    target = WithSuffix(path_, suffix);
    bool taken = Exists(target);
    for (const char* c : kCompanions) taken = taken || Exists(WithSuffix(target, c));
    if (!taken) break;
  }
  // The database goes first: if this fails, the companions found at the start are still beside it
  // under their old names.
  std::filesystem::rename(path_, target, ec);
  if (ec) {
    reason = "rename to " + target.string() + ": " + ec.message();
    return false;
  }
  movedAsideTo_ = target;
  for (const std::string& c : companions) {
    std::filesystem::path from = WithSuffix(path_, c);
    // One that was there at the start may be gone by now, as SQLite can delete companions when it
    // closes.
    if (!Exists(from)) continue;
    std::filesystem::rename(from, WithSuffix(target, c), ec);
    if (ec) {
      // A log left behind could be replayed into the new file, so no new file is made.
      reason = "rename of " + from.string() + ": " + ec.message();
      return false;
    }
  }
  return true;
}

// Reads come from the map and never touch the disk or wait for the writer.
int32_t SqlitePrefStore::GetInt(const std::string& key, int32_t def) const { return values_.Get(key, def); }
float SqlitePrefStore::GetFloat(const std::string& key, float def) const { return values_.Get(key, def); }
std::string SqlitePrefStore::GetString(const std::string& key, const std::string& def) const {
  return values_.Get(key, def);
}
void SqlitePrefStore::SetInt(const std::string& key, int32_t v) { Write(key, v); }
void SqlitePrefStore::SetFloat(const std::string& key, float v) { Write(key, v); }
void SqlitePrefStore::SetString(const std::string& key, const std::string& v) { Write(key, v); }
bool SqlitePrefStore::HasKey(const std::string& key) const { return values_.Has(key); }
std::map<std::string, PrefValue> SqlitePrefStore::All() const { return values_.All(); }

// Staging costs no lock; the change reaches the writer thread at the next Poll, WaitUntilFlushed
// or Stop. The map is updated before the observer runs, so the observer can read the new value
// back.
void SqlitePrefStore::Write(const std::string& key, PrefValue value) {
  if (writer_) writer_->Write(key, value);
  values_.Set(key, value);
  if (onWrite) onWrite(key, value);
}

void SqlitePrefStore::Save() {
  // In memory-only mode nothing is left to wait for, so the flush is reported at once. With a
  // writer, onFlush comes later, from a Poll that finds the flush completed.
  if (!writer_) {
    if (onFlush) onFlush();
    return;
  }
  writer_->RequestFlush();
}

// Hands the staged writes over by itself, so no Poll is needed first, but onFlush still waits for
// the next Poll. Without a writer it returns true immediately.
bool SqlitePrefStore::WaitUntilFlushed(std::chrono::milliseconds timeout) {
  return writer_ ? writer_->WaitFlushed(timeout) : true;
}

void SqlitePrefStore::Poll() {
  if (!writer_) return;
  // Handing over comes before collecting, but the writer works on its own thread, so a flush
  // handed over now is usually reported by a later call.
  writer_->Kick();
  PrefWriter::Report report = writer_->Take();
  for (const std::string& e : report.errors) log_.Error(e);
  for (const std::string& n : report.notes) log_.Info(n);
  // Several flushes can finish together: three Save calls in one frame may come back as
  // flushesCompleted 3, and the observer is then called once.
  if (report.flushesCompleted > 0 && onFlush) onFlush();
}

}  // namespace dovra
