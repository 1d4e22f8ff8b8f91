/*
 * Converts between Unix milliseconds and ticks since year 1, and between ticks and their stored
 * decimal text.
 */
#include "game/menu/utc_ticks.h"

#include <charconv>

namespace dovra::utc_ticks {

int64_t FromUnixMs(int64_t ms) {
  constexpr int64_t kMinMs = -kUnixEpochTicks / kTicksPerMs;
  constexpr int64_t kMaxMs = (kMaxTicks - kUnixEpochTicks) / kTicksPerMs;
  // Clamping first keeps the multiplication below from overflowing.
  if (ms < kMinMs) return 0;
  if (ms > kMaxMs) return kMaxTicks;
  return ms * kTicksPerMs + kUnixEpochTicks;
}

int64_t ToUnixMs(int64_t ticks) {
  const int64_t rel = ticks - kUnixEpochTicks;
  // Division truncates toward zero, so negative values are rounded up in size first: -1 tick gives
  // -1 ms, and -10001 ticks give -2.
  return rel >= 0 ? rel / kTicksPerMs : -((-rel + kTicksPerMs - 1) / kTicksPerMs);
}

std::string Encode(int64_t ticks) { return std::to_string(ticks | kUtcKindBit); }

std::optional<int64_t> Decode(const std::string& text) {
  int64_t v = 0;
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, v);
  // Requiring p to reach the end rejects trailing characters such as "12x".
  if (text.empty() || ec != std::errc() || p != end) return std::nullopt;
  // The top two bits are the kind; the rest is the tick count.
  const int64_t ticks = v & (kUtcKindBit - 1);
  if (ticks > kMaxTicks) return std::nullopt;
  return ticks;
}

}  // namespace dovra::utc_ticks
