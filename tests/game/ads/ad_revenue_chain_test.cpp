// The whole reporting chain of a played launch (the services scenario that launches, plays a
// level, leaves and comes back): every paid impression reaches each of its receivers exactly
// once, with a payload that is valid JSON and names the impression's unit.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "sim/scenario_runner.h"

namespace dovra {
namespace {

using Json = nlohmann::json;

std::vector<Json> PlayedLaunch() {
  const std::string dir = std::string(DOVRA_CONTENT_DIR) + "/../tests/scenarios/services";
  std::ifstream in(dir + "/launch_play_leave_and_return.json");
  const Json scenario = Json::parse(in);
  std::ostringstream out;
  const ScenarioOutcome r = RunScenario(scenario, dir, out);
  EXPECT_EQ(r.exitCode, 0) << r.message;
  std::vector<Json> trace;
  std::istringstream lines(out.str());
  for (std::string line; std::getline(lines, line);) trace.push_back(Json::parse(line));
  return trace;
}

bool Is(const Json& r, const char* type, const char* call) { return r["type"] == type && r.value("call", "") == call; }

TEST(AdRevenueChain, EveryPaidImpressionOfAPlayedLaunchReachesEachReceiverOnceWithValidJson) {
  const std::vector<Json> trace = PlayedLaunch();
  std::set<std::string> shown;
  bool permissionChecked = false, bannerAsked = false;
  int paid = 0;
  for (size_t i = 0; i < trace.size(); ++i) {
    const Json& r = trace[i];
    permissionChecked |= Is(r, "permission", "check") && r["name"] == "android.permission.POST_NOTIFICATIONS";
    bannerAsked |= r["type"] == "ad" && r["format"] == "banner" && (r["call"] == "create" || r["call"] == "load");
    if (Is(r, "ad", "show")) shown.insert(r["format"].get<std::string>());
    if (!Is(r, "ad", "revenue")) continue;
    ++paid;
    const std::string unit = r["unit"], sdk = r["sdk"];
    const double revenue = sdk == "mediation" ? r["value"].get<double>() : r["value"].get<double>() / 1e6;
    int insight = 0, attribution = 0, analytics = 0;
    for (size_t j = i + 1; j < trace.size() && !Is(trace[j], "ad", "revenue"); ++j) {
      const Json& x = trace[j];
      if (Is(x, "insight", "impression")) {
        ++insight;
        EXPECT_EQ(x["payload"]["ad_id"], unit);
      } else if (Is(x, "attribution", "ad_revenue")) {
        ++attribution;
        const Json payload = Json::parse(x["payload"].get<std::string>());  // throws when it is not JSON
        EXPECT_EQ(payload["ad_unit_id"], unit);
        EXPECT_DOUBLE_EQ(payload["revenue"].get<double>(), revenue) << unit;
      } else if (x["type"] == "analytics" && x["name"] == "ad_impression") {
        ++analytics;
        EXPECT_EQ(x["params"]["ad_unit_name"], unit);
      }
    }
    EXPECT_EQ(insight, 1) << unit;
    EXPECT_EQ(attribution, 1) << unit;
    EXPECT_EQ(analytics, sdk == "mediation" ? 1 : 0) << unit;
  }
  EXPECT_TRUE(permissionChecked);
  EXPECT_TRUE(bannerAsked);
  for (const char* format : {"app_open", "interstitial", "banner", "mrec"}) EXPECT_TRUE(shown.count(format)) << format;
  EXPECT_GE(paid, 6) << "two app-open ads, two interstitials, the banner and the medium rectangle";
}

}  // namespace
}  // namespace dovra
