/*
 * Checks the conversion between Unix milliseconds and ticks counted from year one, and the decimal
 * text that stores ticks with kind bits above them. Encoding sets the UTC bit, while decoding
 * strips it and also accepts plain ticks.
 */
#include "game/menu/utc_ticks.h"

#include <gtest/gtest.h>

namespace dovra {
namespace {

TEST(UtcTicks, EncodesUnixTimesAsUtcTicksSinceYearOne) {
  // 2026-12-23T10:00:00Z: 639336168000000000 ticks, with the UTC bit (1 << 62) set.
  const int64_t ms = 1798020000000;
  EXPECT_EQ(utc_ticks::FromUnixMs(ms), 639336168000000000);
  // 639336168000000000 + 4611686018427387904 (1 << 62) = 5251022186427387904.
  EXPECT_EQ(utc_ticks::Encode(utc_ticks::FromUnixMs(ms)), "5251022186427387904");
  EXPECT_EQ(utc_ticks::ToUnixMs(utc_ticks::FromUnixMs(ms)), ms);
  EXPECT_EQ(utc_ticks::FromUnixMs(0), utc_ticks::kUnixEpochTicks);
}

TEST(UtcTicks, DecodesStoredTextsAndRefusesWhatIsNotADate) {
  struct Case {
    const char* text;
    bool valid;
    int64_t ticks;
  };
  const Case cases[] = {
      {"5251022186427387904", true, 639336168000000000},  // UTC kind
      {"639336168000000000", true, 639336168000000000},   // no kind bits
      {"0", true, 0},                                      // the earliest date
      {"", false, 0},
      {"tomorrow", false, 0},
      {"5251022186427387904x", false, 0},
      {" 5251022186427387904", false, 0},
      {"99999999999999999999", false, 0},                 // beyond 64 bits
      {"4611686018427387903", false, 0},                  // ticks past year 9999
      {"1.5", false, 0},
  };
  for (const Case& c : cases) {
    const auto got = utc_ticks::Decode(c.text);
    EXPECT_EQ(got.has_value(), c.valid) << c.text;
    // An empty result is never dereferenced; a wrong verdict has already failed above.
    if (got && c.valid) {
      EXPECT_EQ(*got, c.ticks) << c.text;
    }
  }
}

TEST(UtcTicks, ClampsTimesOutsideTheRepresentableYears) {
  // Halved limits still overflow 64 bits once multiplied by 10000 ticks per millisecond, so the
  // clamp has to come before the multiplication.
  EXPECT_EQ(utc_ticks::FromUnixMs(INT64_MIN / 2), 0);
  EXPECT_EQ(utc_ticks::FromUnixMs(INT64_MAX / 2), utc_ticks::kMaxTicks);
}

}  // namespace
}  // namespace dovra
