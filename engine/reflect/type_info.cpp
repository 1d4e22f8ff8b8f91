/*
 * Looks up entries in a type's table by name and checks a JSON argument before an operation is
 * called with it. The lookups scan in table order and return a pointer into the table's own
 * vector, or null when nothing matches, so adding entries can invalidate an earlier result.
 * CheckArg returns normally only when the value fits its kind.
 */
#include "engine/reflect/type_info.h"

#include <cmath>
#include <limits>

#include "engine/io/json_input.h"

namespace dovra {

const FieldInfo* TypeInfo::FindField(const std::string& n) const {
  for (auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}
const OpInfo* TypeInfo::FindOp(const std::string& n) const {
  for (auto& o : ops)
    if (o.name == n) return &o;
  return nullptr;
}
const StaticInfo* TypeInfo::FindStatic(const std::string& n) const {
  for (auto& s : statics)
    if (s.name == n) return &s;
  return nullptr;
}

const MessageInfo* TypeInfo::FindMessage(const std::string& n, std::type_index arg) const {
  // One name may be registered for several argument types, so both the name and the type must
  // match.
  for (auto& m : messages)
    if (m.arg == arg && m.name == n) return &m;
  return nullptr;
}

const char* ArgKindName(ArgKind kind) {
  switch (kind) {
    case ArgKind::None: return "no argument";
    case ArgKind::Int: return "an integer";
    case ArgKind::Float: return "a number";
    case ArgKind::Bool: return "a bool";
    case ArgKind::Text: return "a text";
  }
  return "?";
}

void CheckArg(ArgKind kind, const Json& arg, const std::string& where) {
  bool ok = false;
  switch (kind) {
    case ArgKind::None: ok = arg.is_null(); break;
    // Operations take 32-bit integers and floats: a value that does not fit is refused rather
    // than wrapped or turned into infinity.
    case ArgKind::Int: {
      // A non-number leaves the switch with ok still false and gets the general message at the
      // end.
      if (!arg.is_number()) break;
      const double d = arg.is_number_integer() ? 0.0 : arg.get<double>();
      // Unsigned values must be tested first, since is_number_integer is true for them too:
      // 18446744073709551615 read as int64_t would become -1 and pass.
      if (arg.is_number_unsigned())
        ok = arg.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max());
      else if (arg.is_number_integer())
        ok = arg.get<int64_t>() >= std::numeric_limits<int32_t>::min() && arg.get<int64_t>() <= std::numeric_limits<int32_t>::max();
      else
        ok = d == std::floor(d) && d >= std::numeric_limits<int32_t>::min() && d <= std::numeric_limits<int32_t>::max();
      if (!ok) throw LoadError(where + ": expects a whole number from -2147483648 to 2147483647, got " + JsonExcerpt(arg));
      break;
    }
    case ArgKind::Float:
      // The comparison is made in double, before any narrowing: 1e39 is refused because a float
      // ends near 3.4e38.
      ok = arg.is_number() && std::abs(arg.get<double>()) <= static_cast<double>(std::numeric_limits<float>::max());
      if (arg.is_number() && !ok) throw LoadError(where + ": expects a number within a float's range, got " + JsonExcerpt(arg));
      break;
    case ArgKind::Bool: ok = arg.is_boolean(); break;
    case ArgKind::Text: ok = arg.is_string(); break;
  }
  if (!ok) throw LoadError(where + ": expects " + ArgKindName(kind) + ", got " + JsonExcerpt(arg));
}

}  // namespace dovra
