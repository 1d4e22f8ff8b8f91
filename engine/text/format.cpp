/*
 * Produces number text by rounding decimal digits as characters, and fills composite patterns with
 * it. FormatList splits a pattern into literal text and fields and passes each field to FormatOne,
 * which chooses a helper from the argument's kind and the field's format. Fixed-point and
 * zero-pattern texts of floating values differ in the digits they start from, but both are rounded
 * by RoundDecimalText; integers are printed from their 64-bit magnitude and never pass through a
 * double on the way to text. Errors leave through Fail as std::invalid_argument.
 */
#include "engine/text/format.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <system_error>

namespace dovra {

double RoundHalfEven(double value) {
  if (!std::isfinite(value)) return value;
  // From 2^52 on every double is a whole number.
  if (std::fabs(value) >= 4503599627370496.0) return value;
  // floor makes the fraction non-negative for negative values as well: -2.5 gives below = -3 and
  // fraction 0.5, and since -3 is odd the result is -2.
  const double below = std::floor(value);
  const double fraction = value - below;  // exact in this range
  if (fraction < 0.5) return below;
  if (fraction > 0.5) return below + 1.0;
  return std::fmod(below, 2.0) == 0.0 ? below : below + 1.0;
}

int RoundToIntHalfEven(double value) {
  if (std::isnan(value)) return 0;
  const double r = RoundHalfEven(value);
  // The range is tested on the double because converting an out-of-range double to int is
  // undefined; the infinities saturate here too.
  if (r >= 2147483647.0) return std::numeric_limits<int>::max();
  if (r <= -2147483648.0) return std::numeric_limits<int>::min();
  return static_cast<int>(r);
}

namespace {

[[noreturn]] void Fail(const std::string& what) { throw std::invalid_argument(what); }

std::string Digits(uint64_t magnitude) {
  // The largest 64-bit value has 20 digits, and to_chars adds no terminator, so the string is
  // built from the end pointer.
  char buf[24];
  auto res = std::to_chars(buf, buf + sizeof buf, magnitude);
  return std::string(buf, res.ptr);
}

uint64_t Magnitude(int64_t v) {
  // The subtraction is done unsigned because negating the smallest int64_t would overflow; this
  // way it gives 2^63.
  return v < 0 ? uint64_t{0} - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
}

std::string ZeroPadded(bool negative, uint64_t magnitude, int minDigits) {
  std::string digits = Digits(magnitude);
  // minDigits counts digits only; the sign is added afterwards and does not use up a place.
  if (static_cast<int>(digits.size()) < minDigits) digits.insert(0, minDigits - digits.size(), '0');
  return negative ? "-" + digits : digits;
}

// Returns null for a finite value, so callers use the result both as the test and as the text.
const char* SpecialText(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  return nullptr;
}

// Rounds the unsigned decimal text `text` ("123.456", digits and at most one point) so that
// it keeps `decimals` digits after the point, halves up: what is cut off starts with a digit
// of 5 or more. The text always has at least `decimals` digits after its point (or no point
// and decimals == 0 is allowed to have none).
std::string RoundDecimalText(std::string text, int decimals) {
  size_t point = text.find('.');
  if (point == std::string::npos) {
    point = text.size();
    text.push_back('.');
  }
  // Length of the text up to the last kept decimal. For "2.345" with 2 decimals the point is at 1
  // and keep is 4, so text[4] = '5' decides and the result is "2.35".
  size_t keep = point + 1 + static_cast<size_t>(decimals);
  while (text.size() < keep) text.push_back('0');
  const bool up = text.size() > keep && text[keep] >= '5';
  text.resize(keep);
  if (up) {
    // Carries from right to left, stepping over the point. "9.96" with 1 decimal is cut to "9.9",
    // both nines turn to 0, and i runs below 0, so a leading 1 gives "10.0".
    int i = static_cast<int>(text.size()) - 1;
    for (; i >= 0; --i) {
      if (text[i] == '.') continue;
      if (text[i] == '9') {
        text[i] = '0';
      } else {
        ++text[i];
        break;
      }
    }
    if (i < 0) text.insert(0, 1, '1');
  }
  // With no decimals the point is the last character left, and it is dropped.
  if (text.back() == '.') text.pop_back();
  return text;
}

// Unsigned fixed text of |value| with `decimals` decimals, rounding the exact binary value.
std::string FixedMagnitude(double magnitude, int decimals) {
  // Enough decimals for the exact expansion: a double m * 2^e has max(0, -e) of them.
  int exponent = 0;
  std::frexp(magnitude, &exponent);
  // frexp puts the value in [0.5, 1) * 2^exponent, so its lowest bit is worth at least 2^(exponent
  // - 53) and 53 - exponent decimals write it out in full. For 0.125 the exponent is -2, giving
  // 55. The cap of 1100 still covers the smallest double, which needs 1074.
  int exact = std::max(0, 53 - exponent);
  if (exact > 1100) exact = 1100;
  // One decimal more than asked for leaves RoundDecimalText a digit to decide on. As the expansion
  // is exact, to_chars does no rounding of its own that could push a value up to a half.
  const int precision = std::max(exact, decimals + 1);
  // The extra room holds the integer part, at most 309 digits, and the point.
  std::string buf(static_cast<size_t>(precision) + 330, '\0');
  auto res = std::to_chars(buf.data(), buf.data() + buf.size(), magnitude, std::chars_format::fixed,
                           precision);
  if (res.ec != std::errc()) Fail("number too long to format");
  buf.resize(static_cast<size_t>(res.ptr - buf.data()));
  return RoundDecimalText(std::move(buf), decimals);
}

bool AllZero(const std::string& text) {
  for (char c : text)
    if (c != '0' && c != '.') return false;
  return true;
}

std::string FixedSigned(double value, int decimals) {
  if (const char* special = SpecialText(value)) return special;
  std::string text = FixedMagnitude(std::fabs(value), decimals);
  // signbit rather than a comparison, so -0.0 gets its sign as well.
  return std::signbit(value) ? "-" + text : text;
}

// Digits and decimal exponent of the shortest round-trip form: value = 0.d1d2d3... * 10^scale.
struct ShortestDigits {
  std::string digits;
  int scale = 0;
};

// A template because the shortest form depends on the type: 0.1f needs one digit as a float but
// many once widened to double. 250 is written as "2.5e+02", which gives digits "25" and scale 3,
// that is 0.25 * 10^3.
template <typename T>
ShortestDigits Shortest(T magnitude) {
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific);
  std::string_view text(buf, static_cast<size_t>(res.ptr - buf));
  const size_t e = text.find('e');
  ShortestDigits out;
  for (char c : text.substr(0, e))
    if (c != '.') out.digits.push_back(c);
  int exponent = 0;
  std::string_view exp = text.substr(e + 1);
  // from_chars does not accept a leading plus sign.
  if (!exp.empty() && exp[0] == '+') exp.remove_prefix(1);
  std::from_chars(exp.data(), exp.data() + exp.size(), exponent);
  out.scale = exponent + 1;
  return out;
}

template <typename T>
std::string ShortestText(T value, int precisionDigits) {
  if (const char* special = SpecialText(static_cast<double>(value))) return special;
  const std::string sign = std::signbit(value) ? "-" : "";
  if (value == 0) return sign + "0";
  const ShortestDigits sd = Shortest(std::fabs(value));
  const int count = static_cast<int>(sd.digits.size());
  // precisionDigits cuts nothing off; it only sets where scientific form begins. A double with 16
  // significant digits raises the limit to 16, so 1234567890123456 stays plain while 1e15, with
  // scale 16 and one digit, does not.
  const int maxDigits = std::max(count, precisionDigits);
  std::string out = sign;
  if (sd.scale > maxDigits || sd.scale < -3) {
    out += sd.digits[0];
    if (count > 1) {
      out += '.';
      out.append(sd.digits, 1);
    }
    const int exponent = sd.scale - 1;
    out += exponent < 0 ? "E-" : "E+";
    std::string expDigits = std::to_string(exponent < 0 ? -exponent : exponent);
    if (expDigits.size() < 2) expDigits.insert(0, 1, '0');
    out += expDigits;
  } else if (sd.scale <= 0) {
    out += "0.";
    // 0.0001 has scale -3, so three zeros come before its digit; 0.00001 has scale -4 and took the
    // scientific branch.
    out.append(static_cast<size_t>(-sd.scale), '0');
    out += sd.digits;
  } else if (sd.scale >= count) {
    out += sd.digits;
    out.append(static_cast<size_t>(sd.scale - count), '0');
  } else {
    out.append(sd.digits, 0, static_cast<size_t>(sd.scale));
    out += '.';
    out.append(sd.digits, static_cast<size_t>(sd.scale));
  }
  return out;
}

std::string Grouped(const std::string& text) {
  // text: optional '-', integer digits, optional '.' and decimals.
  const size_t start = (!text.empty() && text[0] == '-') ? 1 : 0;
  size_t end = text.find('.');
  if (end == std::string::npos) end = text.size();
  std::string out = text.substr(0, start);
  const size_t intDigits = end - start;
  for (size_t i = 0; i < intDigits; ++i) {
    // A comma goes in wherever the digits still to come are a multiple of three: for "1234567"
    // that is before i = 1 and i = 4, giving "1,234,567".
    if (i > 0 && (intDigits - i) % 3 == 0) out += ',';
    out += text[start + i];
  }
  out.append(text, end);
  return out;
}

// The zero patterns: "0", "00", "0.0", "0.", ... → minimum integer digits and decimals.
bool ParseZeroPattern(std::string_view pattern, int& intDigits, int& decimals) {
  // A false result is not an error: the caller then tries the pattern as a letter format. The
  // output values count only when the result is true.
  size_t i = 0;
  while (i < pattern.size() && pattern[i] == '0') ++i;
  intDigits = static_cast<int>(i);
  decimals = 0;
  if (intDigits == 0) return false;
  if (i == pattern.size()) return true;
  if (pattern[i] != '.') return false;
  ++i;
  while (i < pattern.size() && pattern[i] == '0') {
    ++i;
    ++decimals;
  }
  return i == pattern.size();
}

std::string PadIntegerDigits(std::string text, int intDigits) {
  const size_t start = (!text.empty() && text[0] == '-') ? 1 : 0;
  size_t end = text.find('.');
  if (end == std::string::npos) end = text.size();
  // Only digits before the point count towards the minimum: "1.5" with intDigits 2 becomes "01.5".
  const int have = static_cast<int>(end - start);
  if (have < intDigits) text.insert(start, static_cast<size_t>(intDigits - have), '0');
  return text;
}

std::string ZeroPatternFloating(double value, int significant, int intDigits, int decimals) {
  if (const char* special = SpecialText(value)) return special;
  std::string text;
  if (value != 0) {
    // Cut to `significant` digits first, then round that text to the decimals.
    char buf[64];
    // "%.*e" prints one digit before the point, hence significant - 1 after it. With 15 digits,
    // 1.005 becomes digits "100500000000000" and scale 1, then "1.00500000000000", whose third
    // decimal 5 rounds it up to "1.01".
    std::snprintf(buf, sizeof buf, "%.*e", significant - 1, std::fabs(value));
    std::string_view sci(buf);
    const size_t e = sci.find('e');
    std::string digits;
    for (char c : sci.substr(0, e))
      if (c != '.') digits.push_back(c);
    const int scale = std::atoi(buf + e + 1) + 1;
    // The point is placed by moving characters, with no arithmetic that could bring in a new
    // error: 0.05 has scale -1 and becomes "0." + "0" + "5000...".
    if (scale <= 0) {
      text = "0." + std::string(static_cast<size_t>(-scale), '0') + digits;
    } else if (scale >= static_cast<int>(digits.size())) {
      text = digits + std::string(static_cast<size_t>(scale) - digits.size(), '0');
    } else {
      text = digits.substr(0, static_cast<size_t>(scale)) + "." + digits.substr(static_cast<size_t>(scale));
    }
  } else {
    text = "0";
  }
  text = RoundDecimalText(std::move(text), decimals);
  text = PadIntegerDigits(std::move(text), intDigits);
  // The sign comes last because it depends on the rounded text: -0.01 with one decimal is "0.0"
  // and stays unsigned.
  if (std::signbit(value) && !AllZero(text)) text.insert(0, 1, '-');
  return text;
}

bool IsInteger(const FormatArg& a) {
  return a.kind() == FormatArg::Kind::Signed || a.kind() == FormatArg::Kind::Unsigned;
}

bool IsFloating(const FormatArg& a) {
  return a.kind() == FormatArg::Kind::Float || a.kind() == FormatArg::Kind::Double;
}

bool Negative(const FormatArg& a) {
  return a.kind() == FormatArg::Kind::Signed && a.signedValue() < 0;
}

uint64_t IntMagnitude(const FormatArg& a) {
  // Meant for integer arguments only; for other kinds this would read a union member that was not
  // the one written.
  return a.kind() == FormatArg::Kind::Signed ? Magnitude(a.signedValue()) : a.unsignedValue();
}

double AsDouble(const FormatArg& a) {
  switch (a.kind()) {
    case FormatArg::Kind::Signed: return static_cast<double>(a.signedValue());
    case FormatArg::Kind::Unsigned: return static_cast<double>(a.unsignedValue());
    // Widening a float is exact, so "F" and "N" round the float's own binary value.
    case FormatArg::Kind::Float: return a.floatValue();
    case FormatArg::Kind::Double: return a.doubleValue();
    default: return 0;
  }
}

// "F2" / "D" / "N0": the letter and its optional count (-1 when absent).
bool ParseStandard(std::string_view pattern, char& letter, int& count) {
  if (pattern.empty() || !std::isalpha(static_cast<unsigned char>(pattern[0]))) return false;
  letter = static_cast<char>(std::toupper(static_cast<unsigned char>(pattern[0])));
  count = -1;
  if (pattern.size() == 1) return true;
  // At most two digits, so a count never exceeds 99 and stays within the range FormatFixed
  // accepts.
  if (pattern.size() > 3) return false;
  int n = 0;
  for (char c : pattern.substr(1)) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  count = n;
  return true;
}

std::string FormatOne(const FormatArg& arg, std::string_view pattern) {
  // Every kind returns here, so below this point the pattern is not empty.
  if (pattern.empty()) {
    switch (arg.kind()) {
      case FormatArg::Kind::Signed: return FormatInvariant(arg.signedValue());
      case FormatArg::Kind::Unsigned: return Digits(arg.unsignedValue());
      case FormatArg::Kind::Float: return FormatInvariant(arg.floatValue());
      case FormatArg::Kind::Double: return FormatInvariant(arg.doubleValue());
      case FormatArg::Kind::Text: return std::string(arg.text());
      case FormatArg::Kind::Bool: return arg.boolValue() ? "True" : "False";
    }
  }
  const std::string quoted = "format \"" + std::string(pattern) + "\"";
  if (!IsInteger(arg) && !IsFloating(arg)) Fail(quoted + " applied to a text or bool argument");

  int intDigits = 0, decimals = 0;
  if (ParseZeroPattern(pattern, intDigits, decimals)) {
    if (IsInteger(arg)) {
      std::string text = ZeroPadded(Negative(arg), IntMagnitude(arg), intDigits);
      // An integer has no fraction to round, so the decimals are plain zeros.
      if (decimals > 0) text += "." + std::string(static_cast<size_t>(decimals), '0');
      return text;
    }
    // Seven digits hide what widening reveals: 0.1f is 0.10000000149... as a double but "1000000"
    // after the cut.
    const int significant = arg.kind() == FormatArg::Kind::Float ? 7 : 15;
    return ZeroPatternFloating(AsDouble(arg), significant, intDigits, decimals);
  }

  char letter = 0;
  int count = -1;
  if (!ParseStandard(pattern, letter, count)) Fail("unknown " + quoted);
  switch (letter) {
    case 'D':
      if (!IsInteger(arg)) Fail(quoted + " needs an integer argument");
      return ZeroPadded(Negative(arg), IntMagnitude(arg), count < 0 ? 1 : count);
    case 'F':
    case 'N': {
      const int n = count < 0 ? 2 : count;
      std::string text;
      // Integers skip FormatFixed because a double cannot hold every 64-bit value exactly.
      if (IsInteger(arg)) {
        text = ZeroPadded(Negative(arg), IntMagnitude(arg), 1);
        if (n > 0) text += "." + std::string(static_cast<size_t>(n), '0');
      } else {
        text = FormatFixed(AsDouble(arg), n);
      }
      // The special texts must not be grouped, or "Infinity" would come out as "In,fin,ity".
      return letter == 'N' && !SpecialText(AsDouble(arg)) ? Grouped(text) : text;
    }
    case 'G':
    case 'R':
      if (count >= 0) Fail("unsupported " + quoted);
      // The empty pattern leads straight to the first branch, so this recursion goes one level
      // deep.
      return FormatOne(arg, {});
    default: Fail("unknown " + quoted);
  }
}

}  // namespace

std::string Pad2(int value) { return ZeroPadded(value < 0, Magnitude(value), 2); }

std::string FormatFixed(double value, int decimals) {
  if (decimals < 0 || decimals > 100) Fail("decimals out of range: " + std::to_string(decimals));
  return FixedSigned(value, decimals);
}

std::string FormatInvariant(double value) { return ShortestText(value, 15); }
std::string FormatInvariant(float value) { return ShortestText(value, 7); }
std::string FormatInvariant(int64_t value) { return ZeroPadded(value < 0, Magnitude(value), 1); }

std::string FormatList(std::string_view pattern, std::span<const FormatArg> args) {
  std::string out;
  out.reserve(pattern.size() + 16);
  // Captures the whole pattern by reference, so messages quote all of it even inside the loop,
  // where a local of the same name holds one field's format.
  const auto where = [&](size_t pos) {
    return " at " + std::to_string(pos) + " in pattern \"" + std::string(pattern) + "\"";
  };
  size_t i = 0;
  while (i < pattern.size()) {
    const char c = pattern[i];
    // The brace that ends a field is consumed with the field, so a '}' seen here is outside one
    // and must be doubled.
    if (c == '}') {
      if (i + 1 < pattern.size() && pattern[i + 1] == '}') {
        out += '}';
        i += 2;
        continue;
      }
      Fail("unmatched '}'" + where(i));
    }
    if (c != '{') {
      out += c;
      ++i;
      continue;
    }
    if (i + 1 < pattern.size() && pattern[i + 1] == '{') {
      out += '{';
      i += 2;
      continue;
    }
    const size_t open = i++;
    // The first '}' ends the field, so a field's format cannot contain a brace.
    const size_t close = pattern.find('}', i);
    if (close == std::string_view::npos) Fail("unclosed '{'" + where(open));
    std::string_view item = pattern.substr(i, close - i);
    i = close + 1;

    std::string_view pattern;
    // The format is split off before the alignment, so a comma after the colon belongs to the
    // format. "0,5:F1" gives format "F1", then width 5 and index 0.
    if (const size_t colon = item.find(':'); colon != std::string_view::npos) {
      pattern = item.substr(colon + 1);
      item = item.substr(0, colon);
    }
    int width = 0;
    bool leftAlign = false;
    if (const size_t comma = item.find(','); comma != std::string_view::npos) {
      std::string_view w = item.substr(comma + 1);
      item = item.substr(0, comma);
      if (!w.empty() && w[0] == '-') {
        leftAlign = true;
        w.remove_prefix(1);
      }
      auto res = std::from_chars(w.data(), w.data() + w.size(), width);
      // The number must use up the whole text, so stray characters or spaces are errors rather
      // than being ignored.
      if (w.empty() || res.ec != std::errc() || res.ptr != w.data() + w.size())
        Fail("bad alignment" + where(open));
    }
    size_t index = 0;
    auto res = std::from_chars(item.data(), item.data() + item.size(), index);
    if (item.empty() || res.ec != std::errc() || res.ptr != item.data() + item.size())
      Fail("bad field number" + where(open));
    if (index >= args.size())
      Fail("field {" + std::to_string(index) + "} without an argument" + where(open));

    std::string text = FormatOne(args[index], pattern);
    // The width is a minimum counted in chars: longer text is kept whole, and 42 in "{0,5}" gets
    // three spaces in front.
    if (static_cast<int>(text.size()) < width) {
      const std::string pad(static_cast<size_t>(width) - text.size(), ' ');
      text = leftAlign ? text + pad : pad + text;
    }
    out += text;
  }
  return out;
}

}  // namespace dovra
