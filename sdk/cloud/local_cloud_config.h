#pragma once
// How the local cloud stand-in behaves: dependency result, fetch outcome, delays and the
// "server" values. Built with defaults in code, or from a scenario's `services.cloud` object
// on top of the embedded default server values (content/remote_config.json).
#include <filesystem>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace dovra::cloud {

struct LocalCloudConfig {
  // Status the dependency check reports; 0 means available.
  int dependencyStatus = 0;
  // Real seconds before the dependency check answers.
  double dependencyDelay = 0.1;
  // Outcome of every fetch that reaches the server: 0 success, 1 failure, 2 pending (the
  // task comes back not completed, as a fetch that hangs would look).
  int fetchStatus = 0;
  // Real seconds before a fetch that goes to the server completes.
  double fetchDelay = 0.2;
  // Real seconds before an activation completes (0: the next main-thread turn).
  double activateDelay = 0.0;
  // The server's values: a JSON object of key -> number, bool, text, object or array.
  nlohmann::json values = nlohmann::json::object();
};

// A bad scenario `services.cloud` object or a bad default-values file. The message names the
// file or the key.
class CloudConfigError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Name of the default server values file inside the content folder.
inline constexpr const char* kRemoteConfigFile = "remote_config.json";

// Reads the default server values: a JSON object whose members are the remote keys. Throws
// CloudConfigError naming the file when it cannot be read, is not JSON, is not an object or
// holds a null value.
nlohmann::json LoadDefaultServerValues(const std::filesystem::path& path);

// Builds a config from a scenario's `services.cloud` object (null or absent: all defaults):
//   dependency_status (integer), dependency_delay (seconds >= 0), fetch_status (0, 1 or 2),
//   fetch_delay (seconds >= 0), values (object).
// The server values are `serverDefaults` with `values` laid over them key by key; a null in
// `values` removes that key from the server. Throws CloudConfigError naming the key for an
// unknown key or a value of the wrong type or range.
LocalCloudConfig LocalCloudConfigFromJson(const nlohmann::json& cloud,
                                          nlohmann::json serverDefaults);

}  // namespace dovra::cloud
