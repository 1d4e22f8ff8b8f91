/*
 * Runs a scenario that calls operations by name and checks what the trace records as their
 * results. The trace is one JSON object per line; the test sorts out the "result" records and the
 * error log lines, then compares both with what each lookup should give.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "sim/scenario_runner.h"

namespace dovra {
namespace {

using Json = nlohmann::json;

// Calls of operations that return a value: the free-mode map's ammunition lookup answers a
// record (its fields in the trace) or null; operations without a value write no result.
TEST(ScenarioResults, AnOperationsReturnedRecordIsTracedWithItsFieldsAndAnEmptyOneAsNull) {
  // The cloud value is itself a text holding JSON, hence the escaped quotes. Mode 1 has one level
  // and yields a record, mode 0 has an empty level list, and mode 2 isn't listed.
  const Json scenario = Json::parse(R"({
    "services": {"cloud": {"values": {"Free_Modes_Ammo_Control":
      "[{\"modeId\":0,\"levels\":[]},{\"modeId\":1,\"levels\":[{\"bullets\":90,\"bombs\":1,\"rockets\":2}]}]"}}},
    "steps": [{"run": 3}, {"call": "RemoteLevelConfig.GetFreeModeLevelData", "arg": 1},
              {"call": "RemoteLevelConfig.GetFreeModeLevelData", "arg": 0},
              {"call": "RemoteLevelConfig.GetFreeModeLevelData", "arg": 2},
              {"call": "CloudInitializer.DefaultValue"}]})");
  std::ostringstream out;
  const ScenarioOutcome r = RunScenario(scenario, ".", out);
  ASSERT_EQ(r.exitCode, 0) << r.message;
  std::vector<Json> results;
  std::vector<std::string> errors;
  std::istringstream in(out.str());
  for (std::string line; std::getline(in, line);) {
    const Json rec = Json::parse(line);
    if (rec["type"] == "result") results.push_back(rec);
    if (rec["type"] == "log" && rec["level"] == "error") errors.push_back(rec["text"]);
  }
  // Four calls but three results, because DefaultValue returns nothing. The check is fatal since
  // the lines below index into the list.
  ASSERT_EQ(results.size(), 3u);
  EXPECT_EQ(results[0]["call"], "RemoteLevelConfig.GetFreeModeLevelData");
  EXPECT_EQ(results[0]["value"], Json::parse(R"({"bullets": 90, "bombs": 1, "rockets": 2})"));
  EXPECT_TRUE(results[1]["value"].is_null());
  EXPECT_TRUE(results[2]["value"].is_null());
  // The two nulls have different causes, which only the logged errors tell apart.
  EXPECT_NE(std::find(errors.begin(), errors.end(), "Free Mode Levels Missing"), errors.end());
  EXPECT_NE(std::find(errors.begin(), errors.end(), "Free Mode Not Found : 2"), errors.end());
}

}  // namespace
}  // namespace dovra
