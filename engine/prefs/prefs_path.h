#pragma once
// Where the desktop game keeps its preference store unless told otherwise (--prefs PATH).
#include <filesystem>

namespace dovra {

// $XDG_DATA_HOME/dovra/prefs.db when XDG_DATA_HOME is set to an absolute path, else
// $HOME/.local/share/dovra/prefs.db (HOME from the environment, else the user database).
// Creates the dovra folder if it is missing; a folder that cannot be created is reported when
// the store opens the file. Empty when no home folder can be found.
std::filesystem::path DefaultPrefsPath();

}  // namespace dovra
