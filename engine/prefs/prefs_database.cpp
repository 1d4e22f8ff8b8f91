/*
 * Runs the SQL of the preference file on one connection: simple queries, a transactional batch
 * write and a log checkpoint. PrepareStatements must succeed before Write or Checkpoint, which
 * reuse its two statements and reset them after each step.
 */
#include "engine/prefs/prefs_database.h"

#include <cmath>

namespace dovra {

std::string SqliteColumnText(sqlite3_stmt* s, int col) {
  // A null pointer stands for NULL or a zero-length blob, and both read as empty. Taking the
  // length from SQLite keeps texts with embedded zero bytes whole.
  const auto* p = static_cast<const char*>(sqlite3_column_blob(s, col));
  int n = sqlite3_column_bytes(s, col);
  return p ? std::string(p, static_cast<size_t>(n)) : std::string();
}

PrefsDatabase::~PrefsDatabase() {
  // Statements go first: sqlite3_close refuses a connection that still has unfinalized ones, and
  // the members would otherwise outlive this body.
  upsert.reset();
  checkpoint.reset();
  if (handle) sqlite3_close(handle);
}

int PrefsDatabase::Rows(const char* sql, std::vector<std::string>& out) {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(handle, sql, -1, &raw, nullptr);
  // Owned before the check, so each return finalizes it; finalizing null does nothing.
  SqliteStmt s(raw);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) out.push_back(SqliteColumnText(s.get(), 0));
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int PrefsDatabase::PrepareStatements() {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v3(handle,
                              "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
                              "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                              -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
  upsert.reset(raw);
  if (rc != SQLITE_OK) return rc;
  raw = nullptr;
  rc = sqlite3_prepare_v3(handle, "PRAGMA wal_checkpoint(FULL)", -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
  checkpoint.reset(raw);
  return rc;
}

std::string PrefsDatabase::Write(const PrefBatch& batch) {
  // IMMEDIATE takes the write lock at once, so a file locked elsewhere fails here (after the
  // busy wait) rather than halfway through.
  if (Exec("BEGIN IMMEDIATE") != SQLITE_OK) return Error();
  sqlite3_stmt* s = upsert.get();
  for (const auto& [key, value] : batch) {
    // SQLITE_STATIC makes SQLite keep the pointer without copying, so the batch must stay
    // unchanged until the bindings are cleared below.
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (const auto* i = std::get_if<int32_t>(&value)) {
      sqlite3_bind_text(s, 2, kPrefKindInt, -1, SQLITE_STATIC);
      sqlite3_bind_int(s, 3, *i);
    } else if (const auto* f = std::get_if<float>(&value)) {
      sqlite3_bind_text(s, 2, kPrefKindFloat, -1, SQLITE_STATIC);
      if (std::isnan(*f)) sqlite3_bind_null(s, 3);  // SQLite keeps NaN as NULL anyway
      else sqlite3_bind_double(s, 3, static_cast<double>(*f));
    } else {
      const auto& t = std::get<std::string>(value);
      sqlite3_bind_text(s, 2, kPrefKindText, -1, SQLITE_STATIC);
      sqlite3_bind_text(s, 3, t.data(), static_cast<int>(t.size()), SQLITE_STATIC);
    }
    const int rc = sqlite3_step(s);
    std::string error = rc == SQLITE_DONE ? std::string() : Error();
    // The error text is taken before this, since later calls on the connection can replace it. The
    // reset lets the next pair be bound.
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    if (!error.empty()) {
      Exec("ROLLBACK");
      return "writing key \"" + key + "\": " + error;
    }
  }
  if (Exec("COMMIT") != SQLITE_OK) {
    std::string error = Error();
    Exec("ROLLBACK");
    return error;
  }
  return {};
}

std::string PrefsDatabase::Checkpoint() {
  sqlite3_stmt* s = checkpoint.get();
  const int rc = sqlite3_step(s);
  const bool busy = rc == SQLITE_ROW && sqlite3_column_int(s, 0) != 0;
  std::string error = rc == SQLITE_ROW ? std::string() : Error();
  sqlite3_reset(s);
  if (busy) return "the file is in use elsewhere";
  return error;
}

}  // namespace dovra
