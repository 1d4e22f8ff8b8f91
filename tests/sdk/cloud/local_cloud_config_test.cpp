/*
 * Checks how a JSON object of cloud settings becomes a LocalCloudConfig and how a file of default
 * values is read. The first function receives already parsed JSON plus the defaults, so its tests
 * need no files, while the loader is run against small files in a temporary directory. Both report
 * bad input by throwing CloudConfigError, and the tests search its text for the key or path a
 * scenario author would have to correct.
 */
#include "sdk/cloud/local_cloud_config.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace dovra::cloud {
namespace {

using nlohmann::json;

TEST(LocalCloudConfigFromJson, LaysScenarioKeysOverTheDefaultServerValues) {
  const json defaults = {{"Rate_Us_Show", 5}, {"pause_ad", true}, {"Show_App_Open", 1}};
  const json cloud = {{"dependency_status", 7}, {"dependency_delay", 0.5}, {"fetch_status", 2},
                      {"fetch_delay", 1},
                      {"values", {{"Rate_Us_Show", 9}, {"pause_ad", nullptr}, {"new_key", "x"}}}};
  LocalCloudConfig config = LocalCloudConfigFromJson(cloud, defaults);
  EXPECT_EQ(config.dependencyStatus, 7);
  EXPECT_EQ(config.dependencyDelay, 0.5);
  EXPECT_EQ(config.fetchStatus, 2);
  EXPECT_EQ(config.fetchDelay, 1.0);
  // The merge goes key by key: 9 replaces the default 5, the null removes pause_ad instead of
  // storing a null, Show_App_Open survives because the scenario doesn't mention it, and new_key is
  // added.
  EXPECT_EQ(config.values, json({{"Rate_Us_Show", 9}, {"Show_App_Open", 1}, {"new_key", "x"}}));
}

TEST(LocalCloudConfigFromJson, AbsentOrEmptyObjectKeepsEveryDefault) {
  const json defaults = {{"Rate_Us_Show", 5}};
  for (const json& cloud : {json(), json::object()}) {
    LocalCloudConfig config = LocalCloudConfigFromJson(cloud, defaults);
    // Comparing with a default-constructed config keeps this test valid if the built-in defaults
    // change.
    LocalCloudConfig plain;
    EXPECT_EQ(config.dependencyStatus, plain.dependencyStatus);
    EXPECT_EQ(config.dependencyDelay, plain.dependencyDelay);
    EXPECT_EQ(config.fetchStatus, plain.fetchStatus);
    EXPECT_EQ(config.fetchDelay, plain.fetchDelay);
    EXPECT_EQ(config.values, defaults);
  }
}

TEST(LocalCloudConfigFromJson, RejectsAnUnknownKeyOrWrongTypeNamingTheKey) {
  struct Case { json cloud; const char* named; };
  // 3 lies just past the accepted fetch statuses, and 4294967296 is 2^32, which would become 0 if
  // narrowed to 32 bits before being checked.
  const Case cases[] = {
      {{{"fetch_stauts", 1}}, "\"fetch_stauts\""},
      {{{"fetch_status", "0"}}, "services.cloud.fetch_status"},
      {{{"fetch_status", 3}}, "services.cloud.fetch_status"},
      {{{"dependency_status", 1.5}}, "services.cloud.dependency_status"},
      {{{"dependency_status", 4294967296LL}}, "services.cloud.dependency_status"},
      {{{"dependency_delay", -1}}, "services.cloud.dependency_delay"},
      {{{"fetch_delay", "fast"}}, "services.cloud.fetch_delay"},
      {{{"values", json::array({1})}}, "services.cloud.values"},
      {json::array(), "services.cloud"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cloud.dump());
    try {
      LocalCloudConfigFromJson(c.cloud, json::object());
      ADD_FAILURE() << "accepted";
    } catch (const CloudConfigError& e) {
      EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
    }
  }
}

TEST(LoadDefaultServerValues, ReportsABadFileByItsPath) {
  // The process id keeps test processes running at the same time out of each other's directory.
  const auto dir = std::filesystem::temp_directory_path() /
                   ("dovra_cloud_config_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  struct Case { const char* file; const char* text; const char* reason; };
  const Case cases[] = {
      {"missing.json", nullptr, "cannot open"},
      {"broken.json", "{\"Rate_Us_Show\": 5,", "not valid JSON"},
      {"array.json", "[1, 2]", "expected a JSON object"},
      {"null.json", "{\"Rate_Us_Show\": null}", "\"Rate_Us_Show\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const auto path = dir / c.file;
    // A null text leaves the file uncreated for the "cannot open" case. The temporary stream
    // closes at the end of this statement, so the text is on disk before the load.
    if (c.text) std::ofstream(path) << c.text;
    try {
      LoadDefaultServerValues(path);
      ADD_FAILURE() << "accepted";
    } catch (const CloudConfigError& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find(path.string()), std::string::npos) << what;
      EXPECT_NE(what.find(c.reason), std::string::npos) << what;
    }
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace dovra::cloud
