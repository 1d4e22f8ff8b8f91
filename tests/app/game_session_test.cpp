// The desktop game given a device or a pipe as its preference store (--prefs): it runs, from
// memory, and makes no file beside it (neither the store's companions nor the analytics file).
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/game_session.h"
#include "engine/prefs/sqlite_pref_store.h"

namespace dovra::app {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Listing(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Runs a session on `prefs` for a second of game time.
void RunOn(const fs::path& prefs) {
  Options o;
  o.prefs = prefs.string();
  o.scene = "GamePlayScene";
  GameSession session(o);
  session.rt().log().SetConsoleEnabled(false);
  EXPECT_TRUE(session.ok()) << session.error();
  auto* store = dynamic_cast<SqlitePrefStore*>(&session.rt().prefs());
  ASSERT_NE(store, nullptr);
  EXPECT_FALSE(store->IsPersistent());
  EXPECT_TRUE(session.analyticsPath().empty()) << session.analyticsPath();
  session.rt().prefs().SetInt("CoinSave", 30);
  for (int i = 0; i < 60; ++i) session.rt().Frame(1.0 / 60.0);
  session.Shutdown();
  EXPECT_EQ(session.rt().prefs().GetInt("CoinSave"), 30);
}

TEST(GameSession, APipeAsThePreferenceStoreRunsFromMemoryAndLeavesNothingBesideIt) {
  std::string pattern = (fs::temp_directory_path() / "dovra-session-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  ASSERT_EQ(mkfifo((dir / "prefs.db").c_str(), 0600), 0);
  RunOn(dir / "prefs.db");
  EXPECT_EQ(Listing(dir), std::vector<std::string>{"prefs.db"});
  std::error_code ec;
  fs::remove_all(dir, ec);
}

TEST(GameSession, DevNullAsThePreferenceStoreRunsFromMemoryAndCreatesNothingInDev) {
  const auto before = Listing("/dev");
  RunOn("/dev/null");
  for (const char* made : {"null-wal", "null-shm", "null-journal", "analytics.jsonl"}) {
    const bool was = std::find(before.begin(), before.end(), made) != before.end();
    EXPECT_TRUE(was || !fs::exists(fs::path("/dev") / made)) << made;
  }
}

}  // namespace
}  // namespace dovra::app
