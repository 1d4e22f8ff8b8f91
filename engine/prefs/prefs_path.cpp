/*
 * Builds the default location of the preference file from the environment, with the user database
 * as a fallback for the home folder.
 */
#include "engine/prefs/prefs_path.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

namespace dovra {
namespace {

// An empty HOME counts as unset. A user without an entry leaves `found` null even though the call
// returns 0, so both are tested.
std::filesystem::path HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home && *home) return home;
  std::vector<char> buf(16384);
  passwd pw{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir &&
      *found->pw_dir) {
    return found->pw_dir;
  }
  return {};
}

}  // namespace

std::filesystem::path DefaultPrefsPath() {
  std::filesystem::path base;
  // The XDG rules say a relative XDG_DATA_HOME is invalid and must be ignored.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg && std::filesystem::path(xdg).is_absolute()) {
    base = xdg;
  } else {
    std::filesystem::path home = HomeFolder();
    if (home.empty()) return {};
    base = home / ".local" / "share";
  }
  std::filesystem::path folder = base / "dovra";
  // With an error_code the call does not throw; the path is returned whether or not the folder
  // could be made.
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  return folder / "prefs.db";
}

}  // namespace dovra
