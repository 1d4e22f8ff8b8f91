// The desktop game's start-up with settings files that cannot be used: a clear error, no abort.
#include "app/game_session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace dovra::app {
namespace {

namespace fs = std::filesystem;

// One folder holds the good and bad inputs, named by process id so that parallel runs do not share
// it. A refused file must leave the session constructed but not ok, with a reason a player can
// read.
TEST(GameSession, UnusableServiceSettingsAreRefusedWithTheirReason) {
  const fs::path dir = fs::temp_directory_path() / ("dovra_session_test_" + std::to_string(::getpid()));
  fs::create_directories(dir / "folder.json");
  // The brackets are left unclosed, so the nesting limit has to stop the parser before it reaches
  // the mismatched end.
  std::ofstream(dir / "deep.json") << R"({"cloud": {"values": {"a": )" << std::string(60000, '[') << "}}}";
  // Well-formed JSON, but 1e400 lies beyond the largest double, about 1.8e308.
  std::ofstream(dir / "huge.json") << R"({"cloud": {"fetch_delay": 1e400}})";
  std::ofstream(dir / "kind.json") << R"({"cloud": {"fetch_status": "soon"}})";
  const std::pair<fs::path, const char*> cases[] = {
      {dir / "folder.json", "is a folder, not a file"},
      {dir / "missing.json", "cannot open file"},
      {dir / (std::string(300, 's') + ".json"), "cannot open file"},
      {dir / "deep.json", "nests deeper than"},
      {dir / "huge.json", "number overflow"},
      {dir / "kind.json", "services.cloud.fetch_status"},
  };
  for (auto& [file, reason] : cases) {
    Options o;
    o.services = file.string();
    o.prefs = (dir / "prefs.db").string();
    GameSession session(o);
    EXPECT_FALSE(session.ok()) << file;
    EXPECT_NE(session.error().find(reason), std::string::npos) << session.error();
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace dovra::app
