#pragma once
// One open connection to the preference store's SQLite file, with the statements the store
// runs on it: used by the store while it opens and checks the file, then only by its writer
// thread.
#include <sqlite3.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/prefs/pref_store.h"

namespace dovra {

struct SqliteStmtDeleter {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using SqliteStmt = std::unique_ptr<sqlite3_stmt, SqliteStmtDeleter>;

// The kind column holds one of these texts.
inline constexpr const char* kPrefKindInt = "int";
inline constexpr const char* kPrefKindFloat = "float";
inline constexpr const char* kPrefKindText = "text";

// Key and value pairs written together, each key once.
using PrefBatch = std::vector<std::pair<std::string, PrefValue>>;

struct PrefsDatabase {
  sqlite3* handle = nullptr;
  SqliteStmt upsert;
  SqliteStmt checkpoint;

  PrefsDatabase() = default;
  PrefsDatabase(const PrefsDatabase&) = delete;
  PrefsDatabase& operator=(const PrefsDatabase&) = delete;
  ~PrefsDatabase();

  std::string Error() const { return handle ? sqlite3_errmsg(handle) : "out of memory"; }
  // Runs `sql` (no parameters) and returns its first column of every row.
  int Rows(const char* sql, std::vector<std::string>& out);
  int Exec(const char* sql) { return sqlite3_exec(handle, sql, nullptr, nullptr, nullptr); }
  // Prepares the write and the flush statements.
  int PrepareStatements();

  // Writes every pair in one transaction: all of them or, on failure, none. Empty on success,
  // else what went wrong.
  std::string Write(const PrefBatch& batch);
  // Copies the log into the database file, both synced to disk. Empty on success.
  std::string Checkpoint();
};

// The text of a column, blob or text alike.
std::string SqliteColumnText(sqlite3_stmt* s, int col);

}  // namespace dovra
