// The two remote ammunition texts: whatever the text, the reader answers a configuration or
// a refusal, and a refusal's reason stays short.
#include <cstdlib>

#include "fuzz/fuzz_support.h"
#include "game/services/remote_level_config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(dovra::fuzz::Text(data, size));
  for (auto parse : {&dovra::RemoteLevelConfig::ParseLevelModes, &dovra::RemoteLevelConfig::ParseFreeModes}) {
    const dovra::RemoteLevelConfig::ParseResult r = parse(text);
    if (r.wrapper.has_value() == !r.error.empty()) std::abort();  // exactly one of the two
    if (r.error.size() > 1000) std::abort();
    for (const std::string& w : r.warnings)  // entries rejected alone: their place and a short reason
      if (w.empty() || w.size() > 1000) std::abort();
  }
  return 0;
}
