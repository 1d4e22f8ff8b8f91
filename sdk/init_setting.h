#pragma once
// The "init" setting of a stand-in SDK: {"init": "ok" | "never"} (the only key). True for "ok"
// or when absent; throws std::invalid_argument naming `where` for anything else.
#include <stdexcept>
#include <string>

#include "engine/reflect/codec.h"

namespace dovra {

inline bool ReadInitSetting(const Json& j, const std::string& where) {
  bool ok = true;
  if (j.is_null()) return ok;
  if (!j.is_object()) throw std::invalid_argument(where + " expects an object");
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (it.key() != "init") throw std::invalid_argument(where + ": unknown key \"" + it.key() + "\"");
    if (!it->is_string() || (*it != "ok" && *it != "never"))
      throw std::invalid_argument(where + ".init expects \"ok\" or \"never\"");
    ok = *it == "ok";
  }
  return ok;
}

}  // namespace dovra
