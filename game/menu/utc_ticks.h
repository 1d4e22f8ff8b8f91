#pragma once
// The stored form of a UTC date-time: the decimal text of a signed 64-bit value whose low 62
// bits count 100-nanosecond ticks since 0001-01-01T00:00:00 and whose bit 62 marks the value as
// UTC. The daily-reward calendar keeps its last claim in this form.
#include <cstdint>
#include <optional>
#include <string>

namespace dovra::utc_ticks {

inline constexpr int64_t kTicksPerMs = 10000;
inline constexpr int64_t kUnixEpochTicks = 621355968000000000;   // 1970-01-01T00:00:00
inline constexpr int64_t kMaxTicks = 3155378975999999999;        // 9999-12-31T23:59:59.9999999
inline constexpr int64_t kUtcKindBit = int64_t{1} << 62;

// Milliseconds since 1970 (UTC) as ticks since year 1; clamped to the representable range.
int64_t FromUnixMs(int64_t ms);
// Ticks since year 1 as milliseconds since 1970 (whole milliseconds toward the past).
int64_t ToUnixMs(int64_t ticks);
// The stored text of a UTC date-time.
std::string Encode(int64_t ticks);
// The ticks of a stored text, or nothing when the text is not a whole decimal number or its
// date lies outside years 1 to 9999.
std::optional<int64_t> Decode(const std::string& text);

}  // namespace dovra::utc_ticks
