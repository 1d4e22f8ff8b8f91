#include <gtest/gtest.h>

#include <sstream>

#include "sim/scenario_runner.h"

namespace dovra {
namespace {

using Json = nlohmann::json;

const std::string kFixtures = std::string(DOVRA_CONTENT_DIR) + "/../tests/fixtures";

std::vector<Json> Lines(const std::string& trace) {
  std::vector<Json> out;
  std::istringstream in(trace);
  for (std::string line; std::getline(in, line);) out.push_back(Json::parse(line));
  return out;
}

ScenarioOutcome RunText(const std::string& text, std::vector<Json>& trace) {
  std::ostringstream out;
  auto r = RunScenario(Json::parse(text), kFixtures, out);
  trace = Lines(out.str());
  return r;
}

TEST(ScenarioRunner, TraceRecordsCarryFrameTimesAndEndWithPrefsAndStatics) {
  std::vector<Json> trace;
  auto r = RunText(R"({"boot_services": false, "prefs": {"CoinSave": 5, "Vol": 0.5, "Name": "x"},
    "steps": [{"load": "scenes/fixture.json"}, {"run": 1}, {"click": "Close"},
              {"dump": "Bar:Image"}, {"expect": {"prefs.CoinSave": 5, "prefs.Vol": 0.5, "active.Panel": false}}]})",
               trace);
  ASSERT_EQ(r.exitCode, 0) << r.message;
  ASSERT_GE(trace.size(), 4u);
  for (auto& rec : trace) {
    EXPECT_TRUE(rec.contains("frame") && rec.contains("t") && rec.contains("rt") && rec.contains("type")) << rec;
  }
  const Json& end = trace.back();
  EXPECT_EQ(end["type"], "end");
  EXPECT_EQ(end["prefs"]["CoinSave"], 5);
  EXPECT_EQ(end["prefs"]["Name"], "x");
  bool sawDump = false, sawLoaded = false;
  for (auto& rec : trace) {
    if (rec["type"] == "dump") {
      sawDump = true;
      EXPECT_DOUBLE_EQ(rec["fields"]["fillAmount"].get<double>(), 0.25);
      EXPECT_EQ(rec["frame"], 60);
    }
    if (rec["type"] == "scene" && rec["event"] == "loaded") sawLoaded = rec["name"] == "Fixture";
  }
  EXPECT_TRUE(sawDump);
  EXPECT_TRUE(sawLoaded);
}

TEST(ScenarioRunner, FailedExpectationIsTracedAndExitsOne) {
  std::vector<Json> trace;
  auto r = RunText(R"({"boot_services": false, "steps": [{"load": "scenes/fixture.json"},
    {"expect": {"fill.Bar": 0.5, "text.Panel/Label": "Hello"}}]})",
               trace);
  EXPECT_EQ(r.exitCode, 1);
  int failed = 0;
  for (auto& rec : trace)
    if (rec["type"] == "expect_failed") {
      ++failed;
      EXPECT_EQ(rec["key"], "fill.Bar");
      EXPECT_DOUBLE_EQ(rec["actual"].get<double>(), 0.25);
    }
  EXPECT_EQ(failed, 1);
}

TEST(ScenarioRunner, BadScenariosExitTwoNamingTheStep) {
  const std::pair<const char*, const char*> cases[] = {
      {R"({"steps": [{"jump": 1}]})", "unknown step"},
      {R"({"steps": [{"run": 0.1}, {"click": "Nowhere"}]})", "step 2"},
      {R"({"boot_services": false, "steps": [{"call": "NoSuchType.Go"}]})", "NoSuchType"},
      {R"({"boot_services": false, "steps": [{"load": "scenes/fixture.json"}, {"call": "Button.Fly"}]})", "Button.Fly"},
      {R"({"boot_services": false, "steps": [{"expect": {"Text.nope": 1}}]})", "Text.nope"},
      {R"({"colour": 1})", "colour"},
      {R"({"scene": "NoSuchScene"})", "NoSuchScene"},
      {R"({"steps": [{"utc": "yesterday"}]})", "yesterday"},
      {R"({"boot_services": false, "steps": [{"key": "NoSuchKey"}]})", "NoSuchKey"},
      {R"({"steps": [{"ad": "reward"}]})", "no stand-in ad is on screen"},
  };
  for (auto& [text, mention] : cases) {
    std::vector<Json> trace;
    auto r = RunText(text, trace);
    EXPECT_EQ(r.exitCode, 2) << text;
    EXPECT_NE(r.message.find(mention), std::string::npos) << r.message;
  }
}

TEST(ScenarioRunner, UtcTextsParseWithZonesAndFractions) {
  EXPECT_EQ(ParseUtcMs("1970-01-01T00:00:01Z"), 1000);
  EXPECT_EQ(ParseUtcMs("2026-12-23T10:00:00Z"), 1798020000000LL);
  EXPECT_EQ(ParseUtcMs("2026-12-23T12:00:00.5+02:00"), 1798020000500LL);
}

}  // namespace
}  // namespace dovra
