/*
 * Turns each analytics event into a line of JSON and appends it to a file opened once by the
 * constructor. Copies of a writer share the stream and its good flag, so a failed write through
 * one stops them all.
 */
#include "sdk/cloud/analytics_file_writer.h"

#include <fstream>
#include <stdexcept>

namespace dovra::cloud {

struct AnalyticsFileWriter::File {
  std::ofstream out;
  bool good = true;
};

nlohmann::json ParametersToJson(const std::vector<Parameter>& parameters) {
  nlohmann::json params = nlohmann::json::object();
  for (const auto& p : parameters) {
    std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
  }
  return params;
}

nlohmann::json AnalyticsEventToJson(const std::string& name,
                                    const std::vector<Parameter>* parameters) {
  nlohmann::json line = {{"name", name}};
  // A null list leaves "params" out, while an empty one writes "params":{}.
  if (parameters) line["params"] = ParametersToJson(*parameters);
  return line;
}

AnalyticsFileWriter::AnalyticsFileWriter(const std::filesystem::path& path)
    : file_(std::make_shared<File>()) {
  file_->out.open(path, std::ios::out | std::ios::app | std::ios::binary);
  if (!file_->out) throw std::runtime_error("analytics file '" + path.string() + "': cannot open");
}

void AnalyticsFileWriter::operator()(const std::string& name,
                                     const std::vector<Parameter>* parameters) {
  if (!file_->good) return;
  // Without the replace handler, dump would throw on invalid UTF-8. Indent -1 keeps the event on
  // one line.
  file_->out << AnalyticsEventToJson(name, parameters)
                    .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)
             << '\n';
  file_->out.flush();
  if (!file_->out) file_->good = false;
}

bool AnalyticsFileWriter::Good() const { return file_->good; }

}  // namespace dovra::cloud
