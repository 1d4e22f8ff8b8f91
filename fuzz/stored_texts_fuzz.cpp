// The preference store's file: whatever bytes are on disk, opening the store loads what it can
// (or moves a damaged file aside and starts from defaults) and every value reads back.
#include <filesystem>

#include "engine/core/log.h"
#include "engine/prefs/sqlite_pref_store.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace fs = std::filesystem;
  const fs::path file = dovra::fuzz::ScratchFile("prefs/store.db", dovra::fuzz::Text(data, size));
  {
    dovra::Logger log;
    log.SetConsoleEnabled(false);
    dovra::SqlitePrefStore store(file, log);
    for (const auto& [key, value] : store.All()) {
      (void)store.GetString(key);
      (void)store.GetInt(key);
      (void)store.GetFloat(key);
    }
    store.SetString("Fuzz", "value");
    store.Save();
  }
  std::error_code ec;
  fs::remove_all(file.parent_path(), ec);
  return 0;
}
