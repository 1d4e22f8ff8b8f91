// The SQLite store's promises: writes survive a killed process, a flush leaves the database
// file complete on its own, damaged files are moved aside (never lost), and a store that cannot
// use its file still runs from memory.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>

#include "engine/core/log.h"
#include "engine/prefs/sqlite_pref_store.h"
#include "tests/engine/prefs/temp_dir.h"

namespace dovra {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// A logger that keeps its error lines and keeps the console quiet.
struct RecordingLog {
  // The sink holds `this`, so the object must stay where it was made: do not copy or move it. In
  // the tests it is declared before the store, so that it outlives the store that logs to it.
  RecordingLog() {
    log.SetConsoleEnabled(false);
    log.AddSink([this](LogLevel level, const std::string& text) {
      if (level == LogLevel::Error) errors.push_back(text);
    });
  }
  Logger log;
  std::vector<std::string> errors;
};

// Runs statements on a database file directly, as another program would.
void RunSql(const fs::path& file, const std::string& sql) {
  // ASSERT macros need a function returning void, and a failure leaves only this function. Callers
  // that depend on the statements must check HasFatalFailure themselves.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* err = nullptr;
  int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
  // SQLite allocated the message, so it is copied before it is freed. The result is asserted only
  // after closing, so that a failed statement does not leave a connection open on the file.
  std::string message = err ? err : "";
  sqlite3_free(err);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << message;
}

// Does not follow links, so a link with a missing target still counts as existing. So does a path
// that cannot be examined for another reason than not being found, which makes the "nothing is
// made" checks strict.
bool Exists(const fs::path& p) {
  std::error_code ec;
  return fs::symlink_status(p, ec).type() != fs::file_type::not_found;
}

// Gives the first column of the first row as text, so a count comes back as "4". A file that
// cannot be opened, a bad statement and an empty result all give "<error>". The column must not be
// NULL, since a string cannot be built from the null pointer SQLite returns for it.
std::string QueryOne(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  std::string result = "<error>";
  if (sqlite3_open(file.c_str(), &db) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW) {
      // The text belongs to the statement and is gone after sqlite3_finalize, so it is copied
      // here.
      result = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    }
    sqlite3_finalize(s);
  }
  sqlite3_close(db);
  return result;
}

TEST(PrefsSqlite, TheFileUsesWriteAheadLogging) {
  TempDir dir;
  RecordingLog rec;
  SqlitePrefStore store(dir / "prefs.db", rec.log);
  store.SetInt("CoinSave", 1);
  // SQLite records this mode in the database file, so a second connection sees what the store has
  // set.
  EXPECT_EQ(QueryOne(dir / "prefs.db", "PRAGMA journal_mode"), "wal");
  EXPECT_TRUE(rec.errors.empty());
}

// The store stays open while its file is copied. Closing the last connection makes SQLite move the
// log into the database file, and the test could then no longer tell whether the flush had done
// so.
TEST(PrefsSqlite, AfterAFlushTheDatabaseFileAloneHoldsEveryWrite) {
  TempDir dir;
  RecordingLog rec;
  SqlitePrefStore store(dir / "prefs.db", rec.log);
  store.SetString("DR_LastClaimUtc", "5249266540449775616");
  store.SetInt("DR_CurrentDayIndex", 3);
  store.Save();
  ASSERT_TRUE(store.WaitUntilFlushed());
  // A copy without the log file sees what was flushed.
  fs::create_directory(dir / "copy");
  fs::copy_file(dir / "prefs.db", dir / "copy/prefs.db");
  SqlitePrefStore copy(dir / "copy/prefs.db", rec.log);
  EXPECT_EQ(copy.GetString("DR_LastClaimUtc"), "5249266540449775616");
  EXPECT_EQ(copy.GetInt("DR_CurrentDayIndex"), 3);
  EXPECT_TRUE(rec.errors.empty());
}

// Reads exactly one report. A read may bring fewer bytes than asked for or be interrupted by a
// signal, so it goes on until all four are there. End of pipe, an error or a report cut short
// gives false and leaves `out` alone.
bool ReadReport(int fd, int32_t& out) {
  char buf[sizeof(int32_t)];
  size_t got = 0;
  while (got < sizeof buf) {
    ssize_t n = read(fd, buf + got, sizeof buf - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    got += static_cast<size_t>(n);
  }
  std::memcpy(&out, buf, sizeof out);
  return true;
}

// Write i goes to a key of kind i % 3.
void WriteNumbered(PrefStore& store, int32_t i) {
  // Write 6 sets "K6" to 6, write 7 sets "F7" to 7.25 and write 8 sets "S8" to "v8". Every write
  // has a key of its own, so HasNumbered can later tell exactly which ones arrived.
  switch (i % 3) {
    case 0: store.SetInt("K" + std::to_string(i), i); break;
    case 1: store.SetFloat("F" + std::to_string(i), static_cast<float>(i) + 0.25f); break;
    default: store.SetString("S" + std::to_string(i), "v" + std::to_string(i)); break;
  }
}

// Kills a writer at some moment after `flushesBeforeKill` completed flushes. The writer starts at
// write `first`, ends a frame every 7 writes, flushes every 100 writes and reports the last write
// of each completed flush.
// Returns the last write reported flushed.
int32_t WriteUntilKilled(const fs::path& file, int32_t first, int flushesBeforeKill) {
  // The writer is a child process, because only the death of a process ends a store without its
  // destructor. The pipe carries the number of the last flushed write back to the parent.
  int fds[2];
  EXPECT_EQ(pipe(fds), 0);
  pid_t pid = fork();
  EXPECT_GE(pid, 0);
  if (pid == 0) {
    close(fds[0]);
    Logger log;
    log.SetConsoleEnabled(false);
    SqlitePrefStore store(file, log);
    // The exit codes 3, 4 and 5 tell the ways to fail apart in the status printed by the parent.
    // _exit is used so that the child does not run the exit handlers and flush the output buffers
    // it shares a copy of.
    if (!store.IsPersistent()) _exit(3);
    // Bounded, in case the parent goes away.
    for (int32_t i = first; i < first + 2000000; ++i) {
      // Must come before "Progress": a file that holds Progress i then also has to hold write i,
      // and the test relies on that.
      WriteNumbered(store, i);
      store.SetInt("Progress", i);  // the same key over and over, as the coin balance is
      if (i % 7 == 0) store.Poll();  // a frame ends: its writes go to the writer
      // Starting from 0, this flushes after writes 99, 199, 299 and so on.
      if ((i - first) % 100 == 99) {
        store.Save();
        if (!store.WaitUntilFlushed()) _exit(5);
        // Sent only once the flush has completed, so a reported number is a lower bound for what
        // the file must hold.
        if (write(fds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(4);
      }
    }
    _exit(0);
  }
  // The parent's copy of the writing end has to go. While it is open the pipe never ends, and the
  // reading loop after the kill would wait forever.
  close(fds[1]);
  // Without a report this round promises nothing beyond the writes before `first`.
  int32_t flushed = first - 1;
  int32_t report = 0;
  int reports = 0;
  while (reports < flushesBeforeKill && ReadReport(fds[0], report)) {
    flushed = report;
    ++reports;
  }
  EXPECT_EQ(reports, flushesBeforeKill) << "the writer stopped early";
  // The child is normally in the middle of further writes now. SIGKILL cannot be caught, so its
  // store gets no chance to finish or close.
  EXPECT_EQ(kill(pid, SIGKILL), 0);
  while (ReadReport(fds[0], report)) flushed = report;  // flushes completed before the kill landed
  close(fds[0]);
  int status = 0;
  EXPECT_EQ(waitpid(pid, &status, 0), pid);
  // Rules out a child that ended by itself, which would have made the kill meaningless.
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
  return flushed;
}

// Rebuilds key and value by the rule of WriteNumbered. The tested numbers are never negative, so
// the defaults -1, -1.0f and "" cannot match and a missing key gives false.
bool HasNumbered(const PrefStore& store, int32_t i) {
  switch (i % 3) {
    case 0: return store.GetInt("K" + std::to_string(i), -1) == i;
    case 1: return store.GetFloat("F" + std::to_string(i), -1.0f) == static_cast<float>(i) + 0.25f;
    default: return store.GetString("S" + std::to_string(i)) == "v" + std::to_string(i);
  }
}

TEST(PrefsSqlite, AKilledWriterLosesAtMostTheWritesAfterItsLastFlushAndNeverHalfABatch) {
  TempDir dir;
  const fs::path file = dir / "prefs.db";
  int32_t next = 0;
  // The rounds share one file and kill after 10, 15 and 20 flushes. Each one goes on from what the
  // last left behind, so recovery is also tested on a file that was recovered before.
  for (int round = 0; round < 3; ++round) {
    const int32_t flushed = WriteUntilKilled(file, next, 10 + 5 * round);
    ASSERT_FALSE(HasFatalFailure());

    RecordingLog rec;
    SqlitePrefStore store(file, rec.log);
    ASSERT_TRUE(store.IsPersistent());
    EXPECT_TRUE(rec.errors.empty());
    EXPECT_TRUE(store.MovedAsideTo().empty());
    // The file holds the game of one moment: every write up to the last "Progress" that reached
    // it (at least the last flushed one), and nothing after the write that followed it.
    const int32_t progress = store.GetInt("Progress", -1);
    // Progress may be ahead of the last report, since polls hand writes over between flushes, but
    // it may never be behind it.
    EXPECT_GE(progress, flushed) << "round " << round;
    int missing = 0, extra = 0;
    // Counts from 0 and not from the start of the round, so writes of earlier rounds are checked
    // again. Only the first five losses are printed, but all are counted.
    for (int32_t i = 0; i <= progress; ++i) {
      if (!HasNumbered(store, i) && ++missing <= 5) ADD_FAILURE() << "write " << i << " of " << progress << " was lost";
    }
    // Begins at progress + 2, because a batch may end between a numbered write and its "Progress".
    // With Progress 120, write 121 may be there but 122 may not.
    for (int32_t i = progress + 2; i < progress + 2000; ++i) {
      if (HasNumbered(store, i) && ++extra <= 5) ADD_FAILURE() << "write " << i << " is there without " << progress + 1;
    }
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(extra, 0);
    next = progress + 1;  // rewriting the same value if the killed writer got that far
  }
}

// A store of `rows` keys with long texts, so that the file spans many pages, closed cleanly.
void MakeStore(const fs::path& file, int rows) {
  // Leaving the function closes the store, so the file can then be edited as plain bytes. With 0
  // rows it still creates the table, which the test of rows that do not fit their kind fills by
  // SQL.
  Logger log;
  log.SetConsoleEnabled(false);
  SqlitePrefStore store(file, log);
  // The letter follows the row number, from 'a' for row 0 to 'z' for row 25 and 'a' again for row
  // 26. 400 rows make 80,000 bytes of text, before keys and page overhead.
  for (int i = 0; i < rows; ++i) store.SetString("Key" + std::to_string(i), std::string(200, 'a' + i % 26));
}

struct DamageCase {
  // Becomes part of the test name, so letters, digits and underscores only.
  const char* name;
  // An ASSERT that fails in here leaves only this function, so the test asks for HasFatalFailure
  // right after calling it.
  void (*make)(const fs::path& file);
};

const DamageCase kDamage[] = {
    {"GarbageBytes",
     [](const fs::path& file) {
       // A fixed seed gives the same bytes in each run, so a failure can be repeated.
       std::mt19937 rng(7);
       std::string bytes(8192, '\0');
       for (char& b : bytes) b = static_cast<char>(rng());
       WriteFile(file, bytes);
       // Gives the damaged file a companion, so that the test also covers moving a log along.
       WriteFile(file.string() + "-wal", "not a log either");
     }},
    {"TextFile", [](const fs::path& file) { WriteFile(file, "CoinSave=100\n"); }},
    {"TruncatedDatabase",
     [](const fs::path& file) {
       MakeStore(file, 400);
       // Makes sure that the cut below to 12,288 bytes really removes most of the file.
       ASSERT_GT(fs::file_size(file), 20u * 4096);
       fs::resize_file(file, 3 * 4096);
     }},
    {"OverwrittenPage",
     [](const fs::path& file) {
       MakeStore(file, 400);
       std::string bytes = ReadFile(file);
       ASSERT_GT(bytes.size(), 20u * 4096);
       // Leaves the file header at the start intact, so the file still looks like a database and
       // the damage shows only when the content from offset 4096 is read.
       for (size_t i = 4096; i < 4096 + 64; ++i) bytes[i] = static_cast<char>(0xA5);
       WriteFile(file, bytes);
     }},
    {"DamagedFreeList",  // no value is hurt, so only the integrity check sees it
     [](const fs::path& file) {
       MakeStore(file, 400);
       // Deletes many rows to put pages on the free list. Keys compare as text: "Key100" to
       // "Key199" stay, while "Key20" and "Key3" go.
       RunSql(file, "DELETE FROM prefs WHERE key > 'Key2';");
       std::string bytes = ReadFile(file);
       // Numbers in the SQLite header are stored with the high byte first, so the bytes 0, 0, 1, 2
       // mean 258. The uint8_t casts keep bytes from 0x80 up from turning negative before the
       // shift.
       auto be32 = [&](size_t at) {
         return uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16 |
                uint32_t(uint8_t(bytes[at + 2])) << 8 | uint32_t(uint8_t(bytes[at + 3]));
       };
       // The bytes 0x10 0x00 give 4096.
       const size_t pageSize = (size_t(uint8_t(bytes[16])) << 8) | uint8_t(bytes[17]);
       const uint32_t trunk = be32(32);  // first free-list trunk page
       // Trunk 0 would mean an empty free list, leaving nothing to damage.
       ASSERT_GT(trunk, 1u);
       // The trunk page lists one free page, far past the end of the file.
       const char entry[12] = {0, 0, 0, 0, 0, 0, 0, 1, 0, 1, static_cast<char>(0x86), static_cast<char>(0x9F)};
       // Pages count from 1, so with 4096-byte pages trunk 5 starts at byte 16384. The twelve
       // bytes written are three numbers: no next trunk, one entry, and page 99999 as that entry.
       bytes.replace((trunk - 1) * pageSize, sizeof entry, entry, sizeof entry);
       WriteFile(file, bytes);
     }},
    {"DatabaseOfSomethingElse",
     [](const fs::path& file) { RunSql(file, "CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('a', 1);"); }},
    {"PrefsTableWithOtherColumns",
     [](const fs::path& file) { RunSql(file, "CREATE TABLE prefs(key TEXT, value TEXT); INSERT INTO prefs VALUES('CoinSave', '5');"); }},
    {"UnknownSchemaVersion",
     [](const fs::path& file) {
       // The file and its three rows are in order here. The version alone has to make the store
       // refuse them.
       MakeStore(file, 3);
       RunSql(file, "PRAGMA user_version = 9;");
     }},
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class PrefsSqliteDamage : public ::testing::TestWithParam<DamageCase> {};

TEST_P(PrefsSqliteDamage, TheFileIsMovedAsideWithAnErrorAndTheStoreStartsEmpty) {
  TempDir dir;
  const fs::path file = dir / "prefs.db";
  GetParam().make(file);
  if (::testing::Test::HasFatalFailure()) return;
  // Contents and companions are recorded before the store opens the file, as opening is what moves
  // them.
  const std::string original = ReadFile(file);
  const bool hadLog = fs::exists(file.string() + "-wal");
  const std::string originalLog = hadLog ? ReadFile(file.string() + "-wal") : "";
  std::vector<bool> hadCompanion;
  for (const char* c : {"-wal", "-shm", "-journal"}) hadCompanion.push_back(fs::exists(file.string() + c));

  RecordingLog rec;
  {
    SqlitePrefStore store(file, rec.log);
    ASSERT_TRUE(store.IsPersistent());
    EXPECT_TRUE(store.All().empty());
    const fs::path moved = store.MovedAsideTo();
    ASSERT_FALSE(moved.empty());
    EXPECT_EQ(moved.parent_path(), dir.Path());
    // rfind with position 0 finds the text only at the very start, so this asks whether the name
    // begins with it.
    EXPECT_EQ(moved.filename().string().rfind("prefs.db.damaged-", 0), 0u) << moved;
    EXPECT_EQ(ReadFile(moved), original);
    if (hadLog) {
      EXPECT_EQ(ReadFile(moved.string() + "-wal"), originalLog);
    }
    // Exactly the companions that were there travel along; none are made up.
    int i = 0;
    for (const char* c : {"-wal", "-shm", "-journal"}) {
      EXPECT_EQ(fs::exists(moved.string() + c), hadCompanion[i++]) << c;
    }
    // One problem gives one error on one line, and that line names both the old and the new path
    // so that a reader of the log can find the file.
    ASSERT_EQ(rec.errors.size(), 1u);
    EXPECT_EQ(rec.errors[0].find('\n'), std::string::npos) << rec.errors[0];
    EXPECT_NE(rec.errors[0].find(file.string()), std::string::npos) << rec.errors[0];
    EXPECT_NE(rec.errors[0].find(moved.string()), std::string::npos) << rec.errors[0];
    // Written to the new file that took the old one's place; the block then closes the store, so
    // the reopening below reads it from disk.
    store.SetInt("CoinSave", 40);
  }
  SqlitePrefStore reopened(file, rec.log);
  EXPECT_EQ(reopened.GetInt("CoinSave"), 40);
  EXPECT_TRUE(reopened.MovedAsideTo().empty());
  // Still the single error from the first opening: the replacement file opens without complaint.
  EXPECT_EQ(rec.errors.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Prefs, PrefsSqliteDamage, ::testing::ValuesIn(kDamage),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PrefsSqlite, ASecondDamagedFileDoesNotOverwriteTheFirstMovedOne) {
  TempDir dir;
  const fs::path file = dir / "prefs.db";
  RecordingLog rec;
  WriteFile(file, "first damaged file");
  // The temporary store is destroyed at the end of this statement, so the new database it made is
  // closed before the next line overwrites it with the second damaged text.
  fs::path first = SqlitePrefStore(file, rec.log).MovedAsideTo();
  WriteFile(file, "second damaged file");  // within the same second as the first
  fs::path second = SqlitePrefStore(file, rec.log).MovedAsideTo();
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  // Two moves this close together still need different names. With equal ones the second move
  // would replace the first file, and its contents would be lost.
  EXPECT_NE(first, second);
  EXPECT_EQ(ReadFile(first), "first damaged file");
  EXPECT_EQ(ReadFile(second), "second damaged file");
}

TEST(PrefsSqlite, ARowThatDoesNotFitItsKindIsSkippedWithAnErrorAndKeptInTheFile) {
  TempDir dir;
  const fs::path file = dir / "prefs.db";
  MakeStore(file, 0);
  // Three rows fail in different ways: a text where an int belongs, a number above the int32
  // maximum of 2147483647, and a kind the store does not know. The fourth row is good and must
  // load despite the others.
  RunSql(file,
         "INSERT INTO prefs VALUES('Text', 'int', 'twelve'), ('Big', 'int', 5000000000),"
         "('Odd', 'colour', 1), ('CoinSave', 'int', 12);");
  RecordingLog rec;
  {
    SqlitePrefStore store(file, rec.log);
    EXPECT_TRUE(store.MovedAsideTo().empty());
    EXPECT_EQ(store.GetInt("CoinSave"), 12);
    for (const char* key : {"Text", "Big", "Odd"}) EXPECT_FALSE(store.HasKey(key)) << key;
    // One error for each bad row. "Big" is expected first although "Text" was inserted before it,
    // so the rows have to be read in key order.
    ASSERT_EQ(rec.errors.size(), 3u);
    EXPECT_NE(rec.errors[0].find("\"Big\""), std::string::npos) << rec.errors[0];
  }
  // Asked after the store has closed, so neither loading nor closing may have dropped the rows
  // that were skipped.
  EXPECT_EQ(QueryOne(file, "SELECT count(*) FROM prefs"), "4");
}

// Runs `check` in a child that, when the tests run as root (who may write anything), becomes an
// ordinary user first. `check` returns a bit set of the checks that failed; so does this.
int AsOrdinaryUser(const std::function<int()>& check) {
  // A forked child is used because the change of user cannot be undone; the test process itself
  // keeps its rights.
  pid_t pid = fork();
  // 200, 201 and 100 lie above 63, the sum of the six check bits in use, so trouble with the child
  // cannot be taken for a failed check. An exit status keeps only 8 bits, which limits `check` to
  // values up to 255.
  if (pid < 0) return 200;
  if (pid == 0) {
    // The order matters: groups first and the user last, because a process that has stopped being
    // root may no longer change its groups.
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setresgid(65534, 65534, 65534) != 0 ||
                           setresuid(65534, 65534, 65534) != 0)) {
      _exit(100);
    }
    _exit(check());
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return 201;
  return WEXITSTATUS(status);
}

std::vector<std::string> Listing(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  // A directory iterator promises no order, and the listings are compared as a whole.
  std::sort(names.begin(), names.end());
  return names;
}

// Leaves CoinSave 5 in the file and, in its log only (as a killed game does), DroneIndex 2.
void MakeStoreWithALogLeftBehind(const fs::path& file) {
  {
    RecordingLog rec;
    // Closing this store puts CoinSave into the database file itself, before the child adds to the
    // log.
    SqlitePrefStore store(file, rec.log);
    store.SetInt("CoinSave", 5);
  }
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    Logger log;
    log.SetConsoleEnabled(false);
    SqlitePrefStore store(file, log);
    store.SetInt("DroneIndex", 2);
    // The commit happens in the background, so the loop below looks at the file once a
    // millisecond, up to 5000 times, until the value can be read.
    store.Poll();  // the end of the frame
    // Waits for the writer's commit, then leaves without closing the store.
    for (int i = 0; i < 5000 && QueryOne(file, "SELECT value FROM prefs WHERE key = 'DroneIndex'") != "2"; ++i) usleep(1000);
    // Skips the destructor of the store. A normal close would move the log into the database file,
    // and nothing would be left behind.
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(fs::exists(file.string() + "-wal"));
}

struct ReadOnlyCase {
  const char* name;
  bool fileReadOnly;
  bool folderReadOnly;
  // DroneIndex is then found only in the log, so the test fails for a store that reads the
  // database file alone.
  bool logLeftBehind;
};

const ReadOnlyCase kReadOnly[] = {
    {"ReadOnlyFile", true, false, false},
    {"ReadOnlyFolder", false, true, false},
    {"ReadOnlyFileAndFolder", true, true, false},
    {"ReadOnlyFilesAndFolderWithALogLeftBehind", true, true, true},
};

void PrintTo(const ReadOnlyCase& c, std::ostream* os) { *os << c.name; }

class PrefsSqliteReadOnly : public ::testing::TestWithParam<ReadOnlyCase> {};

TEST_P(PrefsSqliteReadOnly, TheValuesAreLoadedWithAnErrorAndChangesStayInMemory) {
  const ReadOnlyCase& c = GetParam();
  TempDir dir;
  const fs::path file = dir / "prefs.db";
  // Both ways of setting up leave CoinSave 5 and DroneIndex 2, so the checks below serve every
  // case.
  if (c.logLeftBehind) {
    MakeStoreWithALogLeftBehind(file);
    if (HasFatalFailure()) return;
  } else {
    RecordingLog rec;
    SqlitePrefStore store(file, rec.log);
    store.SetInt("CoinSave", 5);
    store.SetInt("DroneIndex", 2);
  }
  const std::string before = ReadFile(file);
  const auto listing = Listing(dir.Path());
  // What should stay writable is opened to everybody. Under root the files belong to root, and the
  // ordinary user would otherwise be refused in the cases that mean to restrict only the file or
  // only the folder.
  for (const auto& name : listing) {
    fs::permissions(dir / name, c.fileReadOnly ? fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read
                                               : fs::perms::all);
  }
  // Reading and entering stay allowed, but no file can be created in the folder, so SQLite cannot
  // put its companions there.
  fs::permissions(dir.Path(), c.folderReadOnly ? fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                                     fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec
                                               : fs::perms::all);
  // EXPECT failures in a child would not reach this process, so every check sets a bit instead. A
  // result of 10, for example, is 2 + 8: the values were not loaded and a change did not stick.
  const int failed = AsOrdinaryUser([&] {
    RecordingLog rec;
    SqlitePrefStore store(file, rec.log);
    int f = 0;
    // Holds for the read-only folder too, although the database file itself may be written there.
    if (store.IsPersistent()) f |= 1;
    if (store.GetInt("CoinSave") != 5 || store.GetInt("DroneIndex") != 2) f |= 2;
    if (rec.errors.size() != 1 || rec.errors[0].find(file.string()) == std::string::npos ||
        rec.errors[0].find("kept in memory only") == std::string::npos)
      f |= 4;
    store.SetInt("CoinSave", 6);
    store.Save();
    store.Poll();
    if (store.GetInt("CoinSave") != 6) f |= 8;
    if (rec.errors.size() != 1) f |= 16;  // no error per write
    if (!store.MovedAsideTo().empty()) f |= 32;
    return f;
  });
  // Given back because an ordinary user cannot remove files from a folder without write
  // permission.
  fs::permissions(dir.Path(), fs::perms::all);
  EXPECT_EQ(failed, 0);
  EXPECT_TRUE(ReadFile(file) == before) << "the file was changed";
  // No log, lock or moved file may have appeared beside the database, and none may have gone.
  EXPECT_EQ(Listing(dir.Path()), listing);
}

INSTANTIATE_TEST_SUITE_P(Prefs, PrefsSqliteReadOnly, ::testing::ValuesIn(kReadOnly),
                         [](const auto& info) { return std::string(info.param.name); });

struct UnusableCase {
  const char* name;
  fs::path (*make)(const TempDir& dir);  // returns the path to open
};

const UnusableCase kUnusable[] = {
    {"FolderIsAFile",
     [](const TempDir& dir) {
       // The folder for the database cannot be created, since a plain file already has its name.
       WriteFile(dir / "blocker", "x");
       return dir / "blocker" / "prefs.db";
     }},
    {"PathIsAFolder",
     [](const TempDir& dir) {
       // Something is put inside so that the test notices if the store removes or replaces the
       // folder.
       fs::create_directory(dir / "prefs.db");
       WriteFile(dir / "prefs.db" / "inside", "kept");
       return dir / "prefs.db";
     }},
    {"EmptyPath", [](const TempDir&) { return fs::path(); }},
    {"Device", [](const TempDir&) { return fs::path("/dev/null"); }},
    {"Pipe",
     [](const TempDir& dir) {
       // Opening a pipe for reading waits for a writer, and none ever comes. A store that treated
       // it as an ordinary file could hang here.
       EXPECT_EQ(mkfifo((dir / "prefs.db").c_str(), 0600), 0);
       return dir / "prefs.db";
     }},
    {"LinkToADevice",
     [](const TempDir& dir) {
       // Looks like an ordinary name in the folder, but reading it never reaches an end.
       fs::create_symlink("/dev/zero", dir / "prefs.db");
       return dir / "prefs.db";
     }},
};

void PrintTo(const UnusableCase& c, std::ostream* os) { *os << c.name; }

class PrefsSqliteUnusable : public ::testing::TestWithParam<UnusableCase> {};

TEST_P(PrefsSqliteUnusable, TheStoreLogsAnErrorAndRunsFromMemory) {
  TempDir dir;
  const fs::path path = GetParam().make(dir);
  RecordingLog rec;
  SqlitePrefStore store(path, rec.log);
  // Includes the empty path, for which SQLite by itself would open a temporary database and report
  // success.
  EXPECT_FALSE(store.IsPersistent());
  EXPECT_TRUE(store.MovedAsideTo().empty());
  ASSERT_EQ(rec.errors.size(), 1u);
  EXPECT_NE(rec.errors[0].find(path.string()), std::string::npos) << rec.errors[0];

  int flushes = 0;
  store.onFlush = [&] { ++flushes; };
  store.SetInt("CoinSave", 5);
  store.SetString("DR_LastClaimUtc", "1");
  store.Save();
  EXPECT_EQ(store.GetInt("CoinSave"), 5);
  EXPECT_EQ(store.GetString("DR_LastClaimUtc"), "1");
  // No Poll was needed: without a file there is nothing to wait for, and Save reports the flush
  // before it returns.
  EXPECT_EQ(flushes, 1);
  EXPECT_EQ(rec.errors.size(), 1u);
  // Nothing that was there is touched, and nothing is made beside it.
  if (!path.empty()) {
    // Uses Exists and not fs::exists, so that a link with a missing target would be noticed too.
    // The empty path is left out, as the names would then refer to the working directory.
    for (const char* c : {"-wal", "-shm", "-journal"}) EXPECT_FALSE(Exists(path.string() + c)) << c;
  }
  // Only the PathIsAFolder case makes this file, and only FolderIsAFile makes the one below; for
  // the others the checks do not apply.
  if (fs::exists(dir / "prefs.db" / "inside")) {
    EXPECT_EQ(ReadFile(dir / "prefs.db" / "inside"), "kept");
  }
  if (fs::exists(dir / "blocker")) {
    EXPECT_EQ(ReadFile(dir / "blocker"), "x");
  }
}

INSTANTIATE_TEST_SUITE_P(Prefs, PrefsSqliteUnusable, ::testing::ValuesIn(kUnusable),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dovra

namespace dovra {
namespace {

// Another program's connection to the store's file that holds its write lock until released.
class ForeignLock {
 public:
  explicit ForeignLock(const fs::path& file) {
    EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK);
    // IMMEDIATE takes the write lock at once, while a plain BEGIN would take it only at the first
    // write.
    EXPECT_EQ(sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  }
  ~ForeignLock() { Release(); }
  // May be called twice: the null pointer turns the second call into nothing, so a test can
  // release early and still leave the destructor to run. The transaction is empty, so the commit
  // changes no data.
  void Release() {
    if (!db_) return;
    sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
    db_ = nullptr;
  }

 private:
  sqlite3* db_ = nullptr;
};

TEST(PrefsSqlite, WritesWhileAnotherProgramLocksTheFileWaitAndReachItAtTheNextSave) {
  TempDir dir;
  const fs::path file = dir / "prefs.db";
  RecordingLog rec;
  std::vector<std::string> notes;
  rec.log.AddSink([&](LogLevel level, const std::string& text) {
    if (level == LogLevel::Info) notes.push_back(text);
  });
  SqlitePrefStore store(file, rec.log);
  int flushes = 0;
  store.onFlush = [&] { ++flushes; };
  store.SetInt("CoinSave", 100);
  store.Save();
  // Waits but does not poll, so this flush is not reported yet. The Poll further down does it,
  // which explains the count of 1 there: the flush blocked by the lock adds nothing.
  ASSERT_TRUE(store.WaitUntilFlushed());

  ForeignLock lock(file);
  store.SetInt("CoinSave", 150);
  store.SetString("DR_LastClaimUtc", "5249266540449775616");
  store.Save();
  EXPECT_FALSE(store.WaitUntilFlushed());  // the writer gave up for now
  store.SetInt("CoinSave", 175);  // while the others wait
  store.Poll();
  // The store answers from memory; the file still holds 100 at this point.
  EXPECT_EQ(store.GetInt("CoinSave"), 175);
  EXPECT_EQ(flushes, 1);
  // The wait is reported once, even though several writes are held back.
  ASSERT_EQ(rec.errors.size(), 1u);
  EXPECT_NE(rec.errors[0].find(file.string()), std::string::npos) << rec.errors[0];
  EXPECT_NE(rec.errors[0].find("tried again"), std::string::npos) << rec.errors[0];

  lock.Release();
  // Sends everything that was waiting. CoinSave arrives as 175, its latest value, and the text
  // that was written under the lock arrives with it.
  store.Save();
  EXPECT_TRUE(store.WaitUntilFlushed());
  store.Poll();
  EXPECT_EQ(flushes, 2);
  EXPECT_EQ(rec.errors.size(), 1u);
  // The whole run, opening included, logs a single Info line.
  EXPECT_EQ(notes.size(), 1u);
  EXPECT_EQ(QueryOne(file, "SELECT value FROM prefs WHERE key = 'CoinSave'"), "175");
  EXPECT_EQ(QueryOne(file, "SELECT value FROM prefs WHERE key = 'DR_LastClaimUtc'"), "5249266540449775616");
}

TEST(PrefsSqlite, AStoreClosedWhileTheFileIsLockedNamesTheWritesItCouldNotSave) {
  TempDir dir;
  const fs::path file = dir / "prefs.db";
  RecordingLog rec;
  // A temporary store, closed at the end of the statement, so the file holds 1 before the lock is
  // taken.
  SqlitePrefStore(file, rec.log).SetInt("CoinSave", 1);
  {
    ForeignLock lock(file);  // held until the store below has closed
    SqlitePrefStore store(file, rec.log);
    // Another program's write lock does not keep the store from opening and reading the file.
    ASSERT_TRUE(store.IsPersistent());
    store.SetInt("CoinSave", 2);
    // There is no Save or Poll after these writes, so the attempt to store them is left to
    // closing.
    store.SetInt("LevelLocked0", 4);
  }
  // How many errors come before is left open; only the last one has to name the keys.
  ASSERT_FALSE(rec.errors.empty());
  const std::string& last = rec.errors.back();
  EXPECT_NE(last.find("before closing"), std::string::npos) << last;
  EXPECT_NE(last.find("\"CoinSave\""), std::string::npos) << last;
  EXPECT_NE(last.find("\"LevelLocked0\""), std::string::npos) << last;
  // The lock is gone by now, and the file still holds the value from before it.
  EXPECT_EQ(QueryOne(file, "SELECT value FROM prefs WHERE key = 'CoinSave'"), "1");
}

}  // namespace
}  // namespace dovra
