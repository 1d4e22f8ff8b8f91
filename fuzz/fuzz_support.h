#pragma once
// Shared pieces of the fuzz harnesses: a quiet game runtime on the shipped content and a
// scratch file per process for readers that take a path.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/runtime/runtime.h"

namespace dovra::fuzz {

inline std::string_view Text(const uint8_t* data, size_t size) { return {reinterpret_cast<const char*>(data), size}; }

// A fresh runtime with every game type, the shipped content and the console silenced.
std::unique_ptr<Runtime> QuietGameRuntime();

// Writes `bytes` to this process's scratch file `name` (under the temp folder) and returns its
// absolute path.
std::filesystem::path ScratchFile(const std::string& name, std::string_view bytes);

}  // namespace dovra::fuzz
