#include "engine/reflect/type_info.h"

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
    case ArgKind::Int: ok = arg.is_number_integer() || (arg.is_number() && arg.get<double>() == static_cast<double>(static_cast<long long>(arg.get<double>()))); break;
    case ArgKind::Float: ok = arg.is_number(); break;
    case ArgKind::Bool: ok = arg.is_boolean(); break;
    case ArgKind::Text: ok = arg.is_string(); break;
  }
  if (!ok) throw LoadError(where + ": expects " + ArgKindName(kind) + ", got " + arg.dump());
}

}  // namespace dovra
