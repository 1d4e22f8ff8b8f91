/*
 * Tests RunScenario from JSON text to exit code and trace, and the UTC parser ParseUtcMs. A run
 * that meets its expectations exits with 0, one with a failed expectation exits with 1, and a
 * scenario that can't be carried out exits with 2 and a message naming the cause. The helpers run
 * a scenario against the fixture content and split its trace into one JSON record per line. Many
 * scenarios turn boot_services off so that the run doesn't depend on the services starting.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "sim/scenario_runner.h"

namespace dovra {
namespace {

using Json = nlohmann::json;

const std::string kFixtures = std::string(DOVRA_CONTENT_DIR) + "/../tests/fixtures";

// Parsing each line on its own also checks the trace format: a line that isn't complete JSON
// throws and fails the calling test.
std::vector<Json> Lines(const std::string& trace) {
  std::vector<Json> out;
  std::istringstream in(trace);
  for (std::string line; std::getline(in, line);) out.push_back(Json::parse(line));
  return out;
}

// Replaces the caller's trace with the parsed records and returns the outcome. The text must be
// valid JSON, since it is parsed before the runner sees it; faults meant for the runner have to
// lie in the content.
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
  // Guards the trace.back() call below, which needs a trace that isn't empty.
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
      // One second of running at the 60 frames per second used here puts the dump at frame 60; the
      // load and the click add no frames to that count.
      EXPECT_EQ(rec["frame"], 60);
    }
    // Assigned on each loaded event, so the last scene loaded decides the result.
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
  // The scenario checks two keys in one step and only the fill is wrong. Counting the records
  // shows that the matching text leaves none behind.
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
  // Pairs a scenario with a piece of text its error message must contain. Steps are counted from
  // 1, so the failing click after a run is "step 2". Several numbers are chosen to look harmless
  // if narrowed before the range check: 4294967298 is 2^32 + 2 and would become 2 in 32 bits, and
  // 4294967297 would become 1. 18446744073709551615 is the largest unsigned 64-bit value, and
  // 1e300 is a valid double far beyond any integer type.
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
      {R"({"steps": [{"ad": "reward"}]})", "no rewarded ad is on screen"},
      {R"({"boot_services": false, "steps": [{"ad": "close"}]})", "no full-screen ad is on screen"},
      {R"({"boot_services": false, "steps": [{"ad": "skip"}]})", "close, reward, click or fail"},
      {R"({"services": {"mediation": {"rewarded": {"fill": "yes"}}}})", "services.mediation.rewarded.fill"},
      {R"({"services": {"direct": {"banner": {"revenue": 1}}}})", "unknown key \"revenue\""},
      {R"({"services": {"ads": {}}})", "unknown service \"ads\""},
      // Values of the wrong kind or size name their key (or their step) instead of aborting.
      {R"({"seed": "x"})", "seed expects a whole number"},
      {R"({"seed": 4294967296})", "seed"},
      {R"({"boot_services": 1})", "boot_services expects true or false"},
      {R"({"boot_seconds": 1e300})", "boot_seconds"},
      {R"({"fps": "60"})", "fps"},
      {R"({"utc": 5})", "utc expects a text"},
      {R"({"screen": {"width": "a", "height": 2}})", "screen.width"},
      {R"({"screen": [1280, 4294967297]})", "screen height"},
      {R"({"prefs": {"CoinSave": 4294967298}})", "prefs.CoinSave"},
      {R"({"prefs": {"Vol": 1e300}})", "prefs.Vol"},
      {R"({"device": {"ram_mb": 4294967298}})", "device.ram_mb"},
      {R"({"statics": {"MainMenuHandler.SelectLevel": 4294967298}})", "MainMenuHandler.SelectLevel"},
      {R"({"statics": {"MainMenuHandler.SelectMode": 2147483647}})", "expects a number from 0 to 3"},
      {R"({"boot_services": false, "steps": [{"pointer": "down", "id": "a", "x": 1, "y": 2}]})", "step 1"},
      {R"({"boot_services": false, "steps": [{"pointer": "down", "x": 1e300, "y": 2}]})", "pointer x"},
      {R"({"boot_services": false, "steps": [{"key": "E", "action": 3}]})", "key action"},
      {R"({"boot_services": false, "steps": [{"run": 1e300}]})", "run expects seconds from 0 to"},
      {R"({"boot_services": false, "steps": [{"frames": 18446744073709551615}]})", "frames"},
      {R"({"boot_services": false, "steps": [{"utc": "2026-12-23T10:00:00+99999999999:00"}]})", "time zone"},
      {R"({"boot_services": false, "steps": [{"load": "scenes/fixture.json"},
          {"call": "Image.nope", "arg": 1}]})", "step 2"},
      {R"({"boot_services": false, "steps": [{"axis": {"Throttle": 1}}]})", "Throttle"},
      {R"({"boot_services": false, "steps": [{"axis": {"Vertical": "up"}}]})", "Vertical"},
      {R"({"boot_services": false, "steps": [{"expect": {"time_scale": 1}, "tolerance": -1}]})", "tolerance"},
      {R"({"boot_services": false, "steps": [{"active": {"Nowhere": false}}]})", "Nowhere"},
      {R"({"boot_services": false, "steps": [{"expect": {"ad_view.direct.mrec": "shown"}}]})", "unknown ad view \"direct.mrec\""},
  };
  for (auto& [text, mention] : cases) {
    std::vector<Json> trace;
    // Bad scenarios come back as an outcome and not as an exception, so the loop can go on to the
    // next case.
    auto r = RunText(text, trace);
    EXPECT_EQ(r.exitCode, 2) << text;
    // Matches a fragment instead of the whole message, so wording around the key can change
    // without breaking the test.
    EXPECT_NE(r.message.find(mention), std::string::npos) << r.message;
  }
}

TEST(ScenarioRunner, UtcTextsParseWithZonesAndFractions) {
  EXPECT_EQ(ParseUtcMs("1970-01-01T00:00:01Z"), 1000);
  EXPECT_EQ(ParseUtcMs("2026-12-23T10:00:00Z"), 1798020000000LL);
  // The offset is subtracted to reach UTC: 12:00 at +02:00 is 10:00, and the fraction .5 adds 500
  // ms to the value on the line above.
  EXPECT_EQ(ParseUtcMs("2026-12-23T12:00:00.5+02:00"), 1798020000500LL);
  // A negative offset adds time, so 05:30 at -04:30 is also 10:00. Digits beyond milliseconds are
  // cut off, leaving 123.
  EXPECT_EQ(ParseUtcMs("2026-12-23T05:30:00.123456-04:30"), 1798020000123LL);
  // A date alone means midnight UTC, ten hours before the 10:00 value used above.
  EXPECT_EQ(ParseUtcMs("2026-12-23"), 1798020000000LL - 10 * 3600000LL);
  // Seconds may be left out, and 29 February is accepted because 2024 is a leap year.
  EXPECT_EQ(ParseUtcMs("2024-02-29T00:00Z"), 1709164800000LL);
  // Times before 1970 count backwards from zero, so negative results are valid and can't serve as
  // an error mark; errors are thrown instead.
  EXPECT_EQ(ParseUtcMs("1969-12-31T23:59:59Z"), -1000);
}

TEST(ScenarioRunner, UtcTextsOutOfRangeAreRefusedWithoutOverflow) {
  // The list covers fields just past their range, such as hour 24, minute 60 and 29 February in a
  // year that isn't a leap year. It also has numbers too large for date arithmetic, and malformed
  // endings: a stray character after the zone, a point with no digits and an unknown zone letter.
  for (const char* bad : {"2147483647-12-23T10:00:00Z", "2026-13-01T00:00:00Z", "2026-02-29T00:00:00Z",
                          "2026-12-23T24:00:00Z", "2026-12-23T10:60:00Z", "2026-12-23T10:00:00+24:00",
                          "2026-12-23T10:00:00+02:00x", "2026-12-23T99999999999:00:00Z", "-2026-12-23",
                          "2026-12-23T10:00:00.Z", "2026-12-23T10:00:00Q", "", "yesterday"}) {
    EXPECT_THROW(ParseUtcMs(bad), std::invalid_argument) << bad;
  }
}

}  // namespace
}  // namespace dovra
