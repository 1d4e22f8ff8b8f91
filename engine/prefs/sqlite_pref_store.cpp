#include "engine/prefs/sqlite_pref_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>
#include <system_error>
#include <vector>

namespace dovra {
namespace {

constexpr int kSchemaVersion = 1;
constexpr int kBusyTimeoutMs = 2000;
// The kind column holds one of these texts.
constexpr const char* kKindInt = "int";
constexpr const char* kKindFloat = "float";
constexpr const char* kKindText = "text";
// Files that travel with the database file.
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

struct StmtDeleter {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtDeleter>;

bool IsDamage(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string UtcStamp() {
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
  return buf;
}

std::filesystem::path WithSuffix(const std::filesystem::path& p, const std::string& suffix) {
  return std::filesystem::path(p.string() + suffix);
}

bool Exists(const std::filesystem::path& p) {
  std::error_code ec;
  return std::filesystem::symlink_status(p, ec).type() != std::filesystem::file_type::not_found && !ec;
}

std::string ColumnText(sqlite3_stmt* s, int col) {
  const auto* p = static_cast<const char*>(sqlite3_column_blob(s, col));
  int n = sqlite3_column_bytes(s, col);
  return p ? std::string(p, static_cast<size_t>(n)) : std::string();
}

}  // namespace

struct SqlitePrefStore::Db {
  sqlite3* handle = nullptr;
  Stmt upsert;
  Stmt checkpoint;

  ~Db() {
    upsert.reset();
    checkpoint.reset();
    if (handle) sqlite3_close(handle);
  }
  std::string Error() const { return handle ? sqlite3_errmsg(handle) : "out of memory"; }

  // Runs `sql` (no parameters) and returns its first column of every row.
  int Rows(const char* sql, std::vector<std::string>& out) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(handle, sql, -1, &raw, nullptr);
    Stmt s(raw);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) out.push_back(ColumnText(s.get(), 0));
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
  }
  int Exec(const char* sql) { return sqlite3_exec(handle, sql, nullptr, nullptr, nullptr); }
};

SqlitePrefStore::OpenStatus SqlitePrefStore::Failure(const Db& db, int rc, const char* what, std::string& reason) {
  reason = std::string(what) + ": " + db.Error();
  return IsDamage(rc) ? OpenStatus::Damaged : OpenStatus::Failed;
}

SqlitePrefStore::SqlitePrefStore(std::filesystem::path path, Logger& log)
    : path_(std::move(path)), log_(log) {
  // Companion files that are there before the store touches the file belong to it; any that
  // opening a damaged file creates are empty and are removed again.
  std::vector<std::string> foundCompanions;
  for (const char* c : kCompanions) {
    if (!path_.empty() && Exists(WithSuffix(path_, c))) foundCompanions.emplace_back(c);
  }
  std::string reason;
  OpenStatus status = Open(reason);
  if (status == OpenStatus::Damaged) {
    std::string damage = reason;
    if (MoveAside(foundCompanions, reason)) {
      log_.Error("Preferences: " + path_.string() + " is damaged (" + damage + "); moved it to " +
                 movedAsideTo_.string() + " and starting with empty preferences");
      status = Open(reason);
      if (status != OpenStatus::Ok) status = OpenStatus::Failed;
    } else {
      log_.Error("Preferences: " + path_.string() + " is damaged (" + damage +
                 ") and could not be moved aside (" + reason + "); left it in place");
      reason = "the damaged file is in the way";
      status = OpenStatus::Failed;
    }
  }
  if (status == OpenStatus::ReadOnly) {
    log_.Error("Preferences: " + path_.string() +
               " is read-only; its values are loaded, but changes are kept in memory only and will not be saved");
  }
  if (status == OpenStatus::Failed) {
    log_.Error("Preferences: cannot use " + path_.string() + " (" + reason +
               "); preferences are kept in memory only and will not be saved");
    db_.reset();
    values_.Clear();
  }
}

SqlitePrefStore::~SqlitePrefStore() = default;

SqlitePrefStore::OpenStatus SqlitePrefStore::Open(std::string& reason) {
  db_.reset();
  values_.Clear();
  if (path_.empty()) {
    reason = "no location for the file";
    return OpenStatus::Failed;
  }
  std::error_code ec;
  if (path_.has_parent_path()) {
    std::filesystem::create_directories(path_.parent_path(), ec);
    if (ec) {
      reason = "cannot create folder " + path_.parent_path().string() + ": " + ec.message();
      return OpenStatus::Failed;
    }
  }
  if (std::filesystem::is_directory(path_, ec)) {
    reason = "it is a folder";
    return OpenStatus::Failed;
  }

  auto db = std::make_unique<Db>();
  int rc = sqlite3_open_v2(path_.c_str(), &db->handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    reason = db->Error();
    return OpenStatus::Failed;
  }
  sqlite3_extended_result_codes(db->handle, 1);
  sqlite3_busy_timeout(db->handle, kBusyTimeoutMs);
  // Until the file has passed its checks, closing must not checkpoint a log into it: a damaged
  // file is moved aside exactly as it was found.
  sqlite3_db_config(db->handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);


  std::vector<std::string> rows;
  if ((rc = db->Rows("PRAGMA quick_check", rows)) != SQLITE_OK) return Failure(*db, rc, "integrity check", reason);
  if (rows.size() != 1 || rows[0] != "ok") {
    std::string found = rows.empty() ? std::string("no result") : rows[0];
    std::replace(found.begin(), found.end(), '\n', ' ');
    reason = "integrity check: " + found;
    return OpenStatus::Damaged;
  }

  rows.clear();
  if ((rc = db->Rows("SELECT name FROM sqlite_schema WHERE name NOT LIKE 'sqlite_%'", rows)) != SQLITE_OK)
    return Failure(*db, rc, "reading the schema", reason);
  bool fresh = rows.empty();
  if (!fresh) {
    // Exactly our table, with our columns and our version; anything else is not our file.
    rows.clear();
    if ((rc = db->Rows("SELECT name || ':' || upper(type) || ':' || pk FROM pragma_table_info('prefs') ORDER BY cid",
                       rows)) != SQLITE_OK)
      return Failure(*db, rc, "reading the schema", reason);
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

  const bool readOnly = sqlite3_db_readonly(db->handle, "main") == 1;
  if (!readOnly) {
    OpenStatus s = Prepare(*db, fresh, reason);
    if (s != OpenStatus::Ok) return s;
  }
  if (!fresh) {
    OpenStatus s = Load(*db, reason);
    if (s != OpenStatus::Ok) return s;
  }
  if (readOnly) {
    db_.reset();
    return OpenStatus::ReadOnly;
  }
  sqlite3_db_config(db->handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  db_ = std::move(db);
  return OpenStatus::Ok;
}

SqlitePrefStore::OpenStatus SqlitePrefStore::Prepare(Db& db, bool fresh, std::string& reason) {
  int rc = SQLITE_OK;
  std::vector<std::string> rows;
  if ((rc = db.Rows("PRAGMA journal_mode=WAL", rows)) != SQLITE_OK) return Failure(db, rc, "switching to WAL", reason);
  if (rows.size() != 1 || rows[0] != "wal") {
    log_.Warning("Preferences: " + path_.string() + " could not use WAL journaling (mode " +
                 (rows.empty() ? std::string("?") : rows[0]) + ")");
  }
  if ((rc = db.Exec("PRAGMA synchronous=NORMAL")) != SQLITE_OK) return Failure(db, rc, "setting synchronous", reason);
  if (fresh) {
    const std::string create =
        "BEGIN;"
        "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value) WITHOUT ROWID;"
        "PRAGMA user_version=" + std::to_string(kSchemaVersion) + ";"
        "COMMIT;";
    if ((rc = db.Exec(create.c_str())) != SQLITE_OK) {
      OpenStatus s = Failure(db, rc, "creating the table", reason);
      db.Exec("ROLLBACK");
      return s;
    }
  }

  sqlite3_stmt* raw = nullptr;
  rc = sqlite3_prepare_v3(db.handle,
                          "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
                          "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                          -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
  db.upsert.reset(raw);
  if (rc != SQLITE_OK) return Failure(db, rc, "preparing the write", reason);
  raw = nullptr;
  rc = sqlite3_prepare_v3(db.handle, "PRAGMA wal_checkpoint(FULL)", -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
  db.checkpoint.reset(raw);
  if (rc != SQLITE_OK) return Failure(db, rc, "preparing the flush", reason);
  return OpenStatus::Ok;
}

SqlitePrefStore::OpenStatus SqlitePrefStore::Load(Db& db, std::string& reason) {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(db.handle, "SELECT key, kind, value FROM prefs", -1, &raw, nullptr);
  Stmt load(raw);
  if (rc != SQLITE_OK) return Failure(db, rc, "reading the values", reason);
  while ((rc = sqlite3_step(load.get())) == SQLITE_ROW) {
    sqlite3_stmt* s = load.get();
    std::string key = ColumnText(s, 0);
    std::string kind = ColumnText(s, 1);
    int type = sqlite3_column_type(s, 2);
    if (kind == kKindInt && type == SQLITE_INTEGER) {
      sqlite3_int64 v = sqlite3_column_int64(s, 2);
      if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()) {
        values_.Set(key, static_cast<int32_t>(v));
        continue;
      }
    } else if (kind == kKindFloat && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
      values_.Set(key, static_cast<float>(sqlite3_column_double(s, 2)));
      continue;
    } else if (kind == kKindFloat && type == SQLITE_NULL) {
      // SQLite keeps NaN as NULL.
      values_.Set(key, std::numeric_limits<float>::quiet_NaN());
      continue;
    } else if (kind == kKindText && (type == SQLITE_TEXT || type == SQLITE_BLOB)) {
      values_.Set(key, ColumnText(s, 2));
      continue;
    }
    // Left in the file untouched; a later write of the key replaces it.
    log_.Error("Preferences: ignoring key \"" + key + "\" in " + path_.string() +
               ": its stored value does not fit its kind \"" + kind + "\"");
  }
  if (rc != SQLITE_DONE) return Failure(db, rc, "reading the values", reason);
  return OpenStatus::Ok;
}

bool SqlitePrefStore::MoveAside(const std::vector<std::string>& companions, std::string& reason) {
  db_.reset();
  values_.Clear();
  std::error_code ec;
  for (const char* c : kCompanions) {
    if (std::find(companions.begin(), companions.end(), c) == companions.end()) {
      std::filesystem::remove(WithSuffix(path_, c), ec);
    }
  }
  const std::string stamp = UtcStamp();
  std::filesystem::path target;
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
  std::filesystem::rename(path_, target, ec);
  if (ec) {
    reason = "rename to " + target.string() + ": " + ec.message();
    return false;
  }
  movedAsideTo_ = target;
  for (const std::string& c : companions) {
    std::filesystem::path from = WithSuffix(path_, c);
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

void SqlitePrefStore::Write(const std::string& key, PrefValue value) {
  if (db_) {
    sqlite3_stmt* s = db_->upsert.get();
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (const auto* i = std::get_if<int32_t>(&value)) {
      sqlite3_bind_text(s, 2, kKindInt, -1, SQLITE_STATIC);
      sqlite3_bind_int(s, 3, *i);
    } else if (const auto* f = std::get_if<float>(&value)) {
      sqlite3_bind_text(s, 2, kKindFloat, -1, SQLITE_STATIC);
      if (std::isnan(*f)) sqlite3_bind_null(s, 3);
      else sqlite3_bind_double(s, 3, static_cast<double>(*f));
    } else {
      const auto& t = std::get<std::string>(value);
      sqlite3_bind_text(s, 2, kKindText, -1, SQLITE_STATIC);
      sqlite3_bind_text(s, 3, t.data(), static_cast<int>(t.size()), SQLITE_STATIC);
    }
    int rc = sqlite3_step(s);
    if (rc != SQLITE_DONE) {
      log_.Error("Preferences: could not write key \"" + key + "\" to " + path_.string() + ": " + db_->Error());
    }
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
  }
  values_.Set(key, value);
  if (onWrite) onWrite(key, value);
}

void SqlitePrefStore::Save() {
  if (db_) {
    sqlite3_stmt* s = db_->checkpoint.get();
    int rc = sqlite3_step(s);
    bool busy = rc == SQLITE_ROW && sqlite3_column_int(s, 0) != 0;
    std::string error = rc == SQLITE_ROW ? std::string() : db_->Error();
    sqlite3_reset(s);
    if (rc != SQLITE_ROW || busy) {
      log_.Error("Preferences: could not flush " + path_.string() + ": " +
                 (busy ? std::string("the file is in use elsewhere") : error));
      return;
    }
  }
  if (onFlush) onFlush();
}

}  // namespace dovra
