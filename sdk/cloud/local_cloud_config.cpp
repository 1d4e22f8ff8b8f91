/*
 * Builds the settings of the local cloud service from JSON and rejects bad input with a
 * CloudConfigError. LoadDefaultServerValues yields the object that LocalCloudConfigFromJson takes
 * as its base, and a scenario's own entries are then laid over it. The small readers at the top
 * check type and range before a number reaches the config.
 */
#include "sdk/cloud/local_cloud_config.h"

#include <limits>

#include "engine/io/json_input.h"

namespace dovra::cloud {

namespace {

constexpr const char* kScope = "services.cloud";

[[noreturn]] void Fail(const std::string& key, const std::string& what) {
  throw CloudConfigError(std::string(kScope) + "." + key + ": " + what);
}

int ReadInt(const nlohmann::json& v, const std::string& key) {
  if (!v.is_number_integer()) Fail(key, "expected an integer, got " + JsonExcerpt(v));
  // The JSON library keeps parsed non-negative integers as unsigned, so they are compared as
  // uint64_t; read as int64_t, a huge one could turn negative. 3000000000 is above 2147483647 and
  // fails here, while -5 takes the signed path below.
  if (v.is_number_unsigned()) {
    if (v.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int>::max()))
      Fail(key, "out of range: " + JsonExcerpt(v));
    return static_cast<int>(v.get<uint64_t>());
  }
  auto n = v.get<int64_t>();
  if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
    Fail(key, "out of range: " + JsonExcerpt(v));
  return static_cast<int>(n);
}

double ReadSeconds(const nlohmann::json& v, const std::string& key) {
  if (!v.is_number()) Fail(key, "expected a number of seconds, got " + JsonExcerpt(v));
  double s = v.get<double>();
  if (s < 0.0) Fail(key, "expected seconds >= 0, got " + JsonExcerpt(v));
  return s;
}

}  // namespace

nlohmann::json LoadDefaultServerValues(const std::filesystem::path& path) {
  const std::string where = "remote config defaults '" + path.string() + "'";
  nlohmann::json values;
  try {
    values = ReadJsonFile(path, where);
  } catch (const JsonInputError& e) {
    // Rewrapped so that a caller catches the same type for an unreadable file as for a badly
    // shaped one.
    throw CloudConfigError(e.what());
  }
  if (!values.is_object()) throw CloudConfigError(where + ": expected a JSON object of keys");
  for (const auto& [key, value] : values.items()) {
    if (value.is_null()) throw CloudConfigError(where + ": key \"" + key + "\" has no value");
  }
  return values;
}

LocalCloudConfig LocalCloudConfigFromJson(const nlohmann::json& cloud,
                                          nlohmann::json serverDefaults) {
  if (!serverDefaults.is_object())
    throw CloudConfigError("default server values: expected a JSON object");
  LocalCloudConfig config;
  // Done before the null check, so a scenario without a cloud object still gets the default server
  // values.
  config.values = std::move(serverDefaults);
  if (cloud.is_null()) return config;
  if (!cloud.is_object()) throw CloudConfigError(std::string(kScope) + ": expected an object");

  for (const auto& [key, v] : cloud.items()) {
    if (key == "dependency_status") {
      config.dependencyStatus = ReadInt(v, key);
    } else if (key == "dependency_delay") {
      config.dependencyDelay = ReadSeconds(v, key);
    } else if (key == "fetch_status") {
      config.fetchStatus = ReadInt(v, key);
      if (config.fetchStatus < 0 || config.fetchStatus > 2)
        Fail(key, "expected 0 (success), 1 (failure) or 2 (pending), got " + JsonExcerpt(v));
    } else if (key == "fetch_delay") {
      config.fetchDelay = ReadSeconds(v, key);
    } else if (key == "values") {
      if (!v.is_object()) Fail(key, "expected an object of remote keys, got " + JsonExcerpt(v));
      // An override replaces the whole value of its key; nested objects are not merged. Defaults
      // {a: 1, b: 2} with values {a: null, c: 3} end as {b: 2, c: 3}, and a null for an absent key
      // changes nothing.
      for (const auto& [name, value] : v.items()) {
        if (value.is_null())
          config.values.erase(name);
        else
          config.values[name] = value;
      }
    } else {
      throw CloudConfigError(std::string(kScope) + ": unknown key \"" + key + "\"");
    }
  }
  return config;
}

}  // namespace dovra::cloud
