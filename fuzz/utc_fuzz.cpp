// The UTC reader: any text is a time or an invalid_argument, and a time read back from its own
// canonical form is the same time.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <stdexcept>

#include "fuzz/fuzz_support.h"
#include "sim/scenario_runner.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int64_t ms = 0;
  try {
    ms = dovra::ParseUtcMs(std::string(dovra::fuzz::Text(data, size)));
  } catch (const std::invalid_argument&) {
    return 0;
  }
  const int64_t seconds = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  if (!gmtime_r(&t, &tm)) std::abort();
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                tm.tm_min, tm.tm_sec);
  if (tm.tm_year + 1900 >= 0 && tm.tm_year + 1900 <= 9999 && dovra::ParseUtcMs(text) != seconds * 1000) std::abort();
  return 0;
}
