/*
 * Pins how numbers turn into text with tables of inputs and expected results, from rounding
 * helpers up to composite patterns with several fields. The two rounding helpers send halves to
 * the even neighbour, while fixed decimals and the patterns send them away from zero, so the
 * tables disagree on 2.5 on purpose. The cases share nothing but two constants, so their order is
 * free. The last case covers malformed patterns and mismatched arguments, which must throw rather
 * than print something.
 */
#include "engine/text/format.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace dovra {
namespace {

// NaN compares unequal even to itself, so a NaN result has to be checked with std::isnan and not
// with EXPECT_EQ.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(Format, RoundHalfEvenSendsHalvesToTheEvenNeighbour) {
  struct Case {
    double in, out;
  };
  const Case cases[] = {
      {2.5, 2},   {3.5, 4},      {-2.5, -2},      {-3.5, -4},   {0.5, 0},   {1.5, 2},
      {2.4999, 2}, {2.5000001, 3}, {-0.4, 0},     {7.0, 7},     {1e300, 1e300},
      {4503599627370497.0, 4503599627370497.0},  // beyond 2^52: already whole
  };
  // A zero result passes with either sign, because 0.0 and -0.0 compare equal; the row for -0.4
  // does not pin the sign.
  for (const Case& c : cases) EXPECT_EQ(RoundHalfEven(c.in), c.out) << c.in;
  EXPECT_TRUE(std::isnan(RoundHalfEven(kNaN)));
  EXPECT_EQ(RoundHalfEven(-kInf), -kInf);
}

TEST(Format, RoundToIntHalfEvenSaturatesOutsideTheIntRange) {
  struct Case {
    double in;
    int out;
  };
  // The last row lies exactly between 2147483646 and INT_MAX, still inside the range, so it must
  // go to the even lower neighbour and not saturate.
  const Case cases[] = {{2.5, 2},           {3.5, 4},           {-2.5, -2},        {7.5, 8},
                        {1e12, INT_MAX},    {-1e12, INT_MIN},   {kInf, INT_MAX},   {kNaN, 0},
                        {2147483646.5, 2147483646}};
  for (const Case& c : cases) EXPECT_EQ(RoundToIntHalfEven(c.in), c.out) << c.in;
}

TEST(Format, Pad2GivesTwoDigitFields) {
  struct Case {
    int in;
    const char* out;
  };
  // The width counts digits without the sign, so -5 gives "-05", and longer numbers keep every
  // digit. INT_MIN is listed because its magnitude does not fit in an int.
  const Case cases[] = {{7, "07"},   {12, "12"},  {123, "123"},          {0, "00"},
                        {-5, "-05"}, {-12, "-12"}, {INT_MIN, "-2147483648"}};
  for (const Case& c : cases) EXPECT_EQ(Pad2(c.in), c.out) << c.in;
}

TEST(Format, FormatFixedRoundsTheExactValueWithHalvesAwayFromZero) {
  struct Case {
    double in;
    int decimals;
    const char* out;
  };
  // Rounding looks at the binary value the double really holds: 2.25 is an exact half and gives
  // 2.3, while 1.005 is stored slightly low and gives 1.00. A negative input keeps its minus even
  // when all its digits round to zero.
  const Case cases[] = {
      {2.5, 0, "3"},          {-2.5, 0, "-3"},  {3.5, 0, "4"},
      {0.125, 2, "0.13"},     // exactly a half: away from zero
      {2.25, 1, "2.3"},
      {1.005, 2, "1.00"},     // really 1.00499999999999989...
      {9.995, 2, "9.99"},     {0.05, 1, "0.1"},  // really 0.05000000000000000277
      {99.96, 1, "100.0"},    // carry into a new digit
      {9.5, 0, "10"},
      {3, 2, "3.00"},         {0, 1, "0.0"},    {-0.001, 2, "-0.00"},
      {0.1f, 2, "0.10"},      {1e21, 0, "1000000000000000000000"},
      {123.456, 0, "123"},    {5e-324, 3, "0.000"},
      {kNaN, 2, "NaN"},       {kInf, 1, "Infinity"}, {-kInf, 1, "-Infinity"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatFixed(c.in, c.decimals), c.out) << c.in << " F" << c.decimals;
  EXPECT_THROW(FormatFixed(1.0, -1), std::invalid_argument);
}

TEST(Format, FormatInvariantGivesTheShortestRoundTripText) {
  struct DoubleCase {
    double in;
    const char* out;
  };
  // These rows fix both points where plain digits give way to an exponent: 1e14 and 0.0001 stay
  // plain, 1e15 and 1e-5 do not. The exponent carries a sign and at least two digits.
  const DoubleCase doubles[] = {
      {0.1, "0.1"},
      {0.30000000000000004, "0.30000000000000004"},
      {250, "250"},
      {-60, "-60"},
      {0.0001, "0.0001"},
      {1e-5, "1E-05"},
      {1.5e-7, "1.5E-07"},
      {1e14, "100000000000000"},
      {1e15, "1E+15"},
      {123456789012345678.0, "1.2345678901234568E+17"},
      {1.5e300, "1.5E+300"},
      {5e-324, "5E-324"},
      {0.0, "0"},
      {-0.0, "-0"},
      {kNaN, "NaN"},
      {-kInf, "-Infinity"},
  };
  // A failing row is labelled by its expected text, because a stream's default six digits would
  // show 0.30000000000000004 as 0.3.
  for (const DoubleCase& c : doubles) EXPECT_EQ(FormatInvariant(c.in), c.out) << c.out;

  struct FloatCase {
    float in;
    const char* out;
  };
  // Floats need only enough digits to tell them from other floats; 0.1f widened to double would
  // need many more. Size alone does not decide on the exponent: 1e7 gets one, yet the larger
  // 16777216, with eight significant digits, stays plain.
  const FloatCase floats[] = {
      {0.1f, "0.1"},           {250.0f, "250"},       {1.0f / 3.0f, "0.33333334"},
      {1e7f, "1E+07"},         {1234567.0f, "1234567"}, {16777216.0f, "16777216"},
      {3.4028235e38f, "3.4028235E+38"}, {1e-5f, "1E-05"}, {-2.5f, "-2.5"},
  };
  for (const FloatCase& c : floats) EXPECT_EQ(FormatInvariant(c.in), c.out) << c.out;

  EXPECT_EQ(FormatInvariant(0), "0");
  EXPECT_EQ(FormatInvariant(-42), "-42");
  EXPECT_EQ(FormatInvariant(INT_MIN), "-2147483648");
  // This is 2^53 + 1, which a double cannot hold, so the row fails if the integer passes through a
  // double on its way.
  EXPECT_EQ(FormatInvariant(int64_t{9007199254740993}), "9007199254740993");
}

TEST(Format, CompositePatternsFillTheirFields) {
  struct Case {
    std::string got;
    const char* want;
  };
  // The Format calls run while the table is built, so one that throws ends the test before any row
  // is compared. Zero patterns differ from F: 1.005 gives 1.01 here but 1.00 in FormatFixed, and
  // -0.01 loses its minus.
  const Case cases[] = {
      {Format("{0:00}:{1:00}", 1, 5), "01:05"},
      {Format("{0:00}:{1:00}", 2, 59), "02:59"},
      {Format("{0:D2}:{1:D2}:{2:D2}", 3, 7, 59), "03:07:59"},
      {Format("{0:D2}", 123), "123"},
      {Format("{0:D}", -42), "-42"},
      {Format("{0:00}", -5), "-05"},
      {Format("{0:00}", 2.5), "03"},
      {Format("{0:F1}", 2.25), "2.3"},
      {Format("{0:F1}", 0.35f), "0.3"},  // the float is 0.3499999940...
      {Format("{0:F2}", 3), "3.00"},
      {Format("{0:f0}", 0.5), "1"},
      {Format("{0:F}", 1.0), "1.00"},
      {Format("{0:0.0} ms ({1:0.} fps)", 16.66, 60.02), "16.7 ms (60 fps)"},
      {Format("{0:0.00}", 1.005), "1.01"},  // cut to 15 digits first
      {Format("{0:0.0}", -0.01), "0.0"},
      {Format("{0:0.0}", 7), "7.0"},
      {Format("{0:N0}", 1234567), "1,234,567"},
      {Format("{0:N2}", -1234.5), "-1,234.50"},
      {Format("{0:N1}", 999.96), "1,000.0"},
      {Format("{0}%", 50), "50%"},
      {Format("Rewarded ad granted a reward: {0} {1}", 10.0, "coins"), "Rewarded ad granted a reward: 10 coins"},
      {Format("{0} , {1} , {2}.", 0.1f, std::string("ok"), 1e-5), "0.1 , ok , 1E-05."},
      {Format("{1}{0}{1}", "a", "b"), "bab"},
      {Format("{0} {1}", true, false), "True False"},
      {Format("{0}", size_t{3000000000}), "3000000000"},
      {Format("{0:G}", 0.25), "0.25"},
      {Format("{{{0}}}", 1), "{1}"},
      {Format("{0,4}|{1,-4}|", 7, "ab"), "   7|ab  |"},
      {Format("no fields"), "no fields"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(Format, MistakesInPatternsThrow) {
  EXPECT_THROW(Format("{0:X}", 1), std::invalid_argument);       // unknown format
  EXPECT_THROW(Format("{0:#.#}", 1.0), std::invalid_argument);   // unsupported pattern
  EXPECT_THROW(Format("{0:D2}", 2.5), std::invalid_argument);    // D needs an integer
  EXPECT_THROW(Format("{0:00}", "text"), std::invalid_argument); // formats need a number
  // Indices count from zero, so a single argument can fill only {0}.
  EXPECT_THROW(Format("{1}", 1), std::invalid_argument);         // no such argument
  // The remaining patterns are malformed in themselves: an unclosed field, a lone closing brace,
  // and an index and a width that are not numbers.
  EXPECT_THROW(Format("{0", 1), std::invalid_argument);
  EXPECT_THROW(Format("a}b", 1), std::invalid_argument);
  EXPECT_THROW(Format("{x}", 1), std::invalid_argument);
  EXPECT_THROW(Format("{0,x}", 1), std::invalid_argument);
}

}  // namespace
}  // namespace dovra
