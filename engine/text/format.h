#pragma once
// Number text and composite patterns for the game's strings, in the invariant culture: "." is
// the decimal point, no digit grouping unless a pattern asks for it ("N"), "-" before negative
// numbers, "NaN", "Infinity" and "-Infinity" for the special values.
//
// Rounding, by what the text is for:
//   RoundHalfEven / RoundToIntHalfEven  halves go to the even neighbour (2.5 -> 2, 3.5 -> 4).
//   FormatFixed, "F", "N"               the exact binary value is rounded to the requested
//                                       decimals with halves away from zero (2.5 -> "3",
//                                       0.125 -> "0.13"); a value just below a half stays below
//                                       (1.005 is really 1.00499999999999989... -> "1.00").
//   "0", "00", "0.0", "0." patterns     the value is first cut to 15 significant digits (7 for
//                                       a float), then rounded with halves away from zero, so
//                                       1.005 -> "1.01" with "0.00".
//   FormatInvariant(double/float)       the shortest text that reads back as the same value.
// A fixed-point text of a negative value that rounds to zero keeps its sign (-0.001 in "F2"
// is "-0.00"); the zero patterns drop it (-0.01 in "0.0" is "0.0").
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace dovra {

// Nearest whole number, halves to the even neighbour: 2.5 -> 2, 3.5 -> 4, -2.5 -> -2.
// NaN and the infinities come back unchanged.
double RoundHalfEven(double value);
// RoundHalfEven as an int; values beyond the int range saturate to its ends, NaN gives 0.
int RoundToIntHalfEven(double value);

// Two-digit field, as the patterns "{0:00}" and "{0:D2}" print it: 7 -> "07", 12 -> "12",
// 123 -> "123", -5 -> "-05".
std::string Pad2(int value);

// Fixed-point text with `decimals` digits after the point ("F1", "F2"), rounding as described
// above. `decimals` must be in [0, 100]; anything else throws std::invalid_argument.
std::string FormatFixed(double value, int decimals);

// Shortest text that reads back as the same value: 0.1f -> "0.1", 250.0f -> "250",
// 1e-5 -> "1E-05", 1e15 -> "1E+15", -0.0 -> "-0". Scientific form (at least two exponent
// digits) is used when the decimal exponent is -5 or less, or 15 or more (7 for a float;
// more when the number has more significant digits than that).
std::string FormatInvariant(double value);
std::string FormatInvariant(float value);
std::string FormatInvariant(int64_t value);
inline std::string FormatInvariant(int value) { return FormatInvariant(static_cast<int64_t>(value)); }

// One argument of a composite pattern. Built implicitly from the supported types.
class FormatArg {
 public:
  enum class Kind { Signed, Unsigned, Float, Double, Text, Bool };

  FormatArg(int v) : kind_(Kind::Signed), i_(v) {}
  FormatArg(long v) : kind_(Kind::Signed), i_(v) {}
  FormatArg(long long v) : kind_(Kind::Signed), i_(v) {}
  FormatArg(unsigned v) : kind_(Kind::Unsigned), u_(v) {}
  FormatArg(unsigned long v) : kind_(Kind::Unsigned), u_(v) {}
  FormatArg(unsigned long long v) : kind_(Kind::Unsigned), u_(v) {}
  FormatArg(float v) : kind_(Kind::Float), f_(v) {}
  FormatArg(double v) : kind_(Kind::Double), d_(v) {}
  FormatArg(bool v) : kind_(Kind::Bool), b_(v) {}
  FormatArg(const char* v) : kind_(Kind::Text), text_(v ? v : "") {}
  FormatArg(std::string_view v) : kind_(Kind::Text), text_(v) {}
  FormatArg(const std::string& v) : kind_(Kind::Text), text_(v) {}

  Kind kind() const { return kind_; }
  int64_t signedValue() const { return i_; }
  uint64_t unsignedValue() const { return u_; }
  float floatValue() const { return f_; }
  double doubleValue() const { return d_; }
  bool boolValue() const { return b_; }
  std::string_view text() const { return text_; }

 private:
  Kind kind_;
  union {
    int64_t i_;
    uint64_t u_;
    float f_;
    double d_;
    bool b_;
  };
  std::string_view text_;
};

// Composite pattern with numbered fields: "{0}", "{1}", "{0:00}", "{0:D2}", "{0:F1}",
// alignment "{0,5}" / "{0,-5}", and "{{" / "}}" for literal braces.
// Field formats:
//   (none)   integers in decimal, floats and doubles as FormatInvariant, texts as they are,
//            bools as "True" / "False".
//   Dn       integers only: at least n digits, zero-padded ("D2": 7 -> "07").
//   Fn       fixed point with n decimals (n defaults to 2), for integers and floating values.
//   Nn       as Fn with "," between groups of three integer digits.
//   G, R     as no format (shortest round-trip text).
//   0…[.0…]  zero patterns such as "00", "0.0", "0.": at least that many integer digits and
//            exactly that many decimals ("0." has none and prints no point).
// An unknown format, a format on a text or bool, a field number without an argument, or a
// malformed pattern throws std::invalid_argument: these are programming errors.
std::string FormatList(std::string_view pattern, std::span<const FormatArg> args);

template <typename... Args>
std::string Format(std::string_view pattern, const Args&... args) {
  const std::array<FormatArg, sizeof...(Args)> list{FormatArg(args)...};
  return FormatList(pattern, std::span<const FormatArg>(list.data(), list.size()));
}

}  // namespace dovra
