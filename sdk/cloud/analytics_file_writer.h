#pragma once
// Appends every analytics event to a file, one JSON object per line:
//   {"name":"level_start","params":{"value":3}}
// "params" (parameter name -> number or text) is present only for an event logged with a
// parameter list; a repeated parameter name keeps its last value. The desktop game attaches
// one to the local cloud stand-in:
//   services.AddAnalyticsObserver(AnalyticsFileWriter(path));
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sdk/cloud/cloud_services.h"

namespace dovra::cloud {

// The parameter list as a JSON object (name -> value). Text that is not valid UTF-8 has its
// bad bytes replaced when dumped.
nlohmann::json ParametersToJson(const std::vector<Parameter>& parameters);

// One event as the line object above (without the line break).
nlohmann::json AnalyticsEventToJson(const std::string& name,
                                    const std::vector<Parameter>* parameters);

class AnalyticsFileWriter {
 public:
  // Opens `path` for appending (creating it). Throws std::runtime_error naming the path when
  // it cannot be opened.
  explicit AnalyticsFileWriter(const std::filesystem::path& path);

  // Appends the event and flushes, so that a line is on disk once logged. A failed write is
  // remembered (Good() turns false) and never thrown into the caller.
  void operator()(const std::string& name, const std::vector<Parameter>* parameters);

  bool Good() const;

 private:
  struct File;
  std::shared_ptr<File> file_;  // shared, so the writer can be copied into an observer
};

}  // namespace dovra::cloud
