/*
 * Builds each trace line in an ordered_json, which keeps insertion order, so the clock fields and
 * type come before the record's own members.
 */
#include "sim/trace_writer.h"

#include <cmath>

namespace dovra {

namespace {
double Round6(double v) { return std::round(v * 1e6) / 1e6; }
}  // namespace

void TraceWriter::Write(const nlohmann::json& record) {
  nlohmann::ordered_json line;
  line["frame"] = rt_.time().frameCount;
  line["t"] = Round6(rt_.time().time);
  line["rt"] = Round6(rt_.time().realtimeSinceStartup);
  line["type"] = record.value("type", "");
  for (auto it = record.begin(); it != record.end(); ++it)
    if (it.key() != "type") line[it.key()] = it.value();
  // Invalid UTF-8 is written as U+FFFD; the default handler would throw.
  out_ << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

}  // namespace dovra
