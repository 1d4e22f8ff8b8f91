/*
 * Gives the fuzz harnesses a runtime with silenced logging and a way to put input bytes on disk.
 */
#include "fuzz/fuzz_support.h"

#include <fstream>

#include <spdlog/spdlog.h>
#include <unistd.h>

#include "game/game_types.h"

namespace dovra::fuzz {

std::unique_ptr<Runtime> QuietGameRuntime() {
  // This level is global to the process and stays off after the runtime is gone.
  spdlog::set_level(spdlog::level::off);
  RuntimeDef def;
  def.registerTypes = RegisterGameTypes;
  auto rt = std::make_unique<Runtime>(std::move(def));
  rt->log().SetConsoleEnabled(false);
  return rt;
}

std::filesystem::path ScratchFile(const std::string& name, std::string_view bytes) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("dovra-fuzz-" + std::to_string(::getpid()));
  const std::filesystem::path p = dir / name;
  // The name may contain a folder, as in "prefs/store.db".
  std::filesystem::create_directories(p.parent_path());
  // The temporary stream closes at the end of this statement, so the bytes are flushed before the
  // path is returned.
  std::ofstream(p, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return p;
}

}  // namespace dovra::fuzz
