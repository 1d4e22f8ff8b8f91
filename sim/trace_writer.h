#pragma once
// Writes the scenario trace: one JSON object per line, each starting with frame, t (scaled
// time), rt (real time) and type.
#include <ostream>

#include <nlohmann/json.hpp>

#include "engine/runtime/runtime.h"

namespace dovra {

class TraceWriter {
 public:
  TraceWriter(std::ostream& out, Runtime& rt) : out_(out), rt_(rt) {}
  // `record` holds "type" and the record's own members.
  void Write(const nlohmann::json& record);

 private:
  std::ostream& out_;
  Runtime& rt_;
};

}  // namespace dovra
