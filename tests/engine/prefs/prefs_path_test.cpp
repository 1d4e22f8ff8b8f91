/*
 * Checks which path DefaultPrefsPath picks for a given environment. Each case points HOME and
 * XDG_DATA_HOME into a temporary folder, asks for the path and expects its folder to exist
 * afterwards. The environment belongs to the whole process, so guards put the old values back when
 * a case ends.
 */
#include "engine/prefs/prefs_path.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "tests/engine/prefs/temp_dir.h"

namespace dovra {
namespace {

namespace fs = std::filesystem;

// Sets or unsets an environment variable for one scope.
class EnvGuard {
 public:
  EnvGuard(const char* name, std::optional<std::string> value) : name_(name) {
    // Copied into a string at once, because setenv may overwrite what getenv's pointer refers to.
    if (const char* old = std::getenv(name)) old_ = old;
    // No value unsets the variable, while "" sets it to an empty text; the cases test both.
    if (value) setenv(name, value->c_str(), 1);
    else unsetenv(name);
  }
  ~EnvGuard() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }

 private:
  // Not copied, so the name must outlive the guard, as a literal does.
  const char* name_;
  std::optional<std::string> old_;
};

struct PathCase {
  const char* name;
  std::optional<std::string> xdg;  // "$T" stands for the temporary folder
  const char* expected;            // relative to the temporary folder
};

const PathCase kPaths[] = {
    {"XdgDataHome", "$T/xdg", "xdg/dovra/prefs.db"},
    {"NoXdgDataHome", std::nullopt, "home/.local/share/dovra/prefs.db"},
    {"EmptyXdgDataHome", "", "home/.local/share/dovra/prefs.db"},
    {"RelativeXdgDataHomeIsIgnored", "rel/xdg", "home/.local/share/dovra/prefs.db"},
};

void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

class PrefsPath : public ::testing::TestWithParam<PathCase> {};

TEST_P(PrefsPath, FollowsTheXdgRulesAndCreatesTheFolder) {
  test::TempDir dir;
  std::optional<std::string> xdg = GetParam().xdg;
  // With the folder /tmp/a, "$T/xdg" becomes /tmp/a/xdg; "rel/xdg" stays relative.
  if (xdg && xdg->rfind("$T", 0) == 0) xdg = dir.Path().string() + xdg->substr(2);
  EnvGuard home("HOME", (dir / "home").string());
  EnvGuard data("XDG_DATA_HOME", xdg);
  fs::path path = DefaultPrefsPath();
  EXPECT_EQ(path, dir / GetParam().expected);
  EXPECT_TRUE(fs::is_directory(path.parent_path()));
  EXPECT_FALSE(fs::exists(path));  // the store creates the file, not the lookup
}

INSTANTIATE_TEST_SUITE_P(Prefs, PrefsPath, ::testing::ValuesIn(kPaths),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dovra
