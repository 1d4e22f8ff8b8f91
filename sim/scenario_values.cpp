/*
 * Turns single JSON values into C++ values, or throws BadScenario with the key's name and an
 * excerpt of what was found. The helpers keep no state and do not change the value they read.
 */
#include "sim/scenario_values.h"

#include <cmath>

#include "engine/io/json_input.h"

namespace dovra {

using Json = nlohmann::json;

int64_t WholeIn(const Json& j, const std::string& what, int64_t lo, int64_t hi) {
  const std::string range = " from " + std::to_string(lo) + " to " + std::to_string(hi);
  if (j.is_number_unsigned()) {
    if (j.get<uint64_t>() > static_cast<uint64_t>(hi)) throw BadScenario(what + " expects a whole number" + range + ", got " + JsonExcerpt(j));
    return static_cast<int64_t>(j.get<uint64_t>());
  }
  // This is also true of unsigned values, so the unsigned branch must come first: read as int64_t,
  // 2^63 would turn negative.
  if (j.is_number_integer()) {
    const int64_t n = j.get<int64_t>();
    if (n < lo || n > hi) throw BadScenario(what + " expects a whole number" + range + ", got " + JsonExcerpt(j));
    return n;
  }
  if (j.is_number_float()) {
    const double d = j.get<double>();
    // 3.0 is taken as 3, while 3.5 and NaN fail the floor test and reach the throw below.
    if (d == std::floor(d) && d >= static_cast<double>(lo) && d <= static_cast<double>(hi)) return static_cast<int64_t>(d);
  }
  throw BadScenario(what + " expects a whole number" + range + ", got " + JsonExcerpt(j));
}

double NumberIn(const Json& j, const std::string& what, double lo, double hi) {
  // The range test is written as a negated "inside", so NaN, which fails every comparison, is
  // refused too.
  if (!j.is_number() || !(j.get<double>() >= lo && j.get<double>() <= hi))
    throw BadScenario(what + " expects a number from " + NumberText(lo) + " to " + NumberText(hi) + ", got " +
                      JsonExcerpt(j));
  return j.get<double>();
}

bool Flag(const Json& j, const std::string& what) {
  if (!j.is_boolean()) throw BadScenario(what + " expects true or false, got " + JsonExcerpt(j));
  return j.get<bool>();
}

// The result refers to the string inside j, so j must outlive it unchanged.
const std::string& TextOf(const Json& j, const std::string& what) {
  if (!j.is_string()) throw BadScenario(what + " expects a text, got " + JsonExcerpt(j));
  return j.get_ref<const std::string&>();
}

}  // namespace dovra
