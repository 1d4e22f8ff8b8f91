/*
 * Checks what the attribution, insight and notification components send to their services and
 * print to the console. ReportRig configures the service hub, adds a component to a new object and
 * steps frames. It keeps every trace record, and the tests filter these by service type to compare
 * the calls and payloads in order. Start-up happens during the first frames, so a test must step
 * them before it reports anything.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/device.h"
#include "engine/runtime/runtime.h"
#include "game/game_types.h"
#include "game/services/android_notifications.h"
#include "game/services/attribution_manager.h"
#include "game/services/insight_manager.h"
#include "sdk/service_hub.h"

namespace dovra {
namespace {

RuntimeDef GameDef() {
  RuntimeDef def;
  def.registerTypes = RegisterGameTypes;
  return def;
}

// The reporting components on a "Services" object, with the trace and the console kept.
struct ReportRig {
  // Both recorders are attached before the hub is configured, so whatever the services emit from
  // then on is captured.
  explicit ReportRig(const Json& services = Json::object()) : rt(GameDef()) {
    rt.log().SetConsoleEnabled(false);
    rt.log().AddSink([this](LogLevel, const std::string& line) { log.push_back(line); });
    rt.traceSink = [this](const Json& r) { trace.push_back(r); };
    rt.Get<ServiceHub>().Configure(services);
  }
  // Each call makes a new object, even under the same name. A duplicate manager can thus destroy
  // its own object without taking the first one along.
  template <class T>
  T* Add() {
    GameObject* o = rt.CreateObject("Services");
    return o->AddComponent<T>();
  }
  // Returns copies of the matching records in the order they were traced.
  std::vector<Json> Of(const std::string& type) const {
    std::vector<Json> out;
    for (const Json& r : trace)
      if (r.value("type", "") == type) out.push_back(r);
    return out;
  }
  bool Logged(const std::string& line) const { return std::find(log.begin(), log.end(), line) != log.end(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) rt.Frame(1.0 / 60.0);
  }
  Runtime rt;
  std::vector<std::string> log;
  std::vector<Json> trace;
};

TEST(AttributionManager, ImpressionTextsAreValidJsonWithEscapedNamesAndAPlainRevenue) {
  MediationImpression m{0.0025, "Net\"work\\One", "unit-1", "REWARDED", "end\nof level"};
  const std::string mj = AttributionManager::MediationJson(m);
  EXPECT_EQ(mj,
            R"({"revenue":0.0025,"ad_revenue_currency":"USD","network_name":"Net\"work\\One","ad_unit_id":"unit-1",)"
            R"("format":"REWARDED","placement":"end\nof level"})");
  EXPECT_EQ(Json::parse(mj)["network_name"], "Net\"work\\One");

  // A direct value is given in millionths: 1234 / 1000000 = 0.001234, written without an exponent.
  // The empty currency falls back to USD, and the placement is empty for direct ads.
  const std::string dj = AttributionManager::DirectJson(DirectAdValue{1234, ""}, "ca-unit", "Banner", "Direct");
  EXPECT_EQ(dj, R"({"revenue":0.001234,"ad_revenue_currency":"USD","network_name":"Direct","ad_unit_id":"ca-unit",)"
                R"("format":"Banner","placement":""})");
  EXPECT_EQ(Json::parse(AttributionManager::DirectJson(DirectAdValue{2000, "EUR"}, "u", "f", "n"))["ad_revenue_currency"], "EUR");

  EXPECT_EQ(AttributionManager::Clean(""), "");
  // The backslash and the quote each gain one backslash in front, so the text can sit inside a
  // JSON string.
  EXPECT_EQ(AttributionManager::Clean("a\\b\"c"), "a\\\\b\\\"c");
}

TEST(AttributionManager, StartsConnectsReportsAndReconnectsOnTheForeground) {
  ReportRig rig;
  AttributionManager* a = rig.Add<AttributionManager>();
  rig.Frames(1);
  ASSERT_EQ(AttributionManager::Instance(rig.rt), a);
  EXPECT_TRUE(rig.Logged("[Attribution] Initialized Successfully"));
  const MediationImpression m{0.002, "StandInNetwork", "unit", "INTER", ""};
  a->TrackAdRevenue_Mediation(&m);
  a->TrackAdRevenue_Direct(nullptr, "u", "f", "n");  // nothing paid: nothing sent
  a->TrackEvent("level_won", "3");
  // Pausing alone adds no call. The second "connect" in the expected list comes from the return to
  // the foreground.
  rig.rt.Get<Device>().SetAppPaused(true);
  rig.rt.Get<Device>().SetAppPaused(false);
  std::vector<std::string> calls;
  for (const Json& r : rig.Of("attribution")) calls.push_back(r["call"]);
  EXPECT_EQ(calls, (std::vector<std::string>{"init", "connect", "ad_revenue", "event", "connect"}));
  EXPECT_EQ(rig.Of("attribution")[2]["payload"], AttributionManager::MediationJson(m));
  EXPECT_TRUE(rig.Logged("[Attribution] Event Sent: level_won | Value: 3"));
  EXPECT_TRUE(rig.Logged("[Attribution] MEDIATION Revenue Sent: " + AttributionManager::MediationJson(m)));
  for (const std::string& line : rig.log) EXPECT_EQ(line.find("ATTRIBUTION_API_KEY"), std::string::npos) << line;

  // A second manager in a later scene removes its own object.
  rig.Add<AttributionManager>();
  // One frame is enough for the duplicate to go, leaving the first manager as both the instance
  // and the only one found.
  rig.Frames(1);
  EXPECT_EQ(AttributionManager::Instance(rig.rt), a);
  EXPECT_EQ(rig.rt.FindObjectsOfType<AttributionManager>().size(), 1u);
}

// The service is configured never to initialize, so a report gives a warning and no trace record.
TEST(AttributionManager, AnSdkNeverObtainedDropsReportsWithAWarningAndQueuesNothing) {
  ReportRig rig(Json{{"attribution", {{"init", "never"}}}});
  AttributionManager* a = rig.Add<AttributionManager>();
  rig.Frames(1);
  EXPECT_FALSE(rig.Logged("[Attribution] Initialized Successfully"));
  const MediationImpression m{0.002, "n", "u", "f", ""};
  a->TrackAdRevenue_Mediation(&m);
  EXPECT_TRUE(rig.Logged("[Attribution] SDK Not Initialized Yet"));
  EXPECT_TRUE(rig.Of("attribution").empty());
  // Nothing was kept for later.
  rig.rt.Get<ServiceHub>().Configure({{"attribution", {{"init", "ok"}}}});
  // Called by hand, as the start-up attempt has already passed. A queued report would show up as
  // an "ad_revenue" call after "connect".
  a->InitAttribution();
  std::vector<std::string> calls;
  for (const Json& r : rig.Of("attribution")) calls.push_back(r["call"]);
  EXPECT_EQ(calls, (std::vector<std::string>{"init", "connect"}));
}

TEST(InsightManager, StartsAfterAFrameAndReportsImpressionRecordsOfBothSources) {
  ReportRig rig;
  InsightManager* in = rig.Add<InsightManager>();
  rig.Frames(1);
  EXPECT_TRUE(rig.Of("insight").empty());  // the start-up waits one frame
  rig.Frames(1);
  ASSERT_EQ(rig.Of("insight").size(), 2u);
  EXPECT_EQ(rig.Of("insight")[0]["call"], "preinit");
  EXPECT_EQ(rig.Of("insight")[1]["call"], "init");
  in->TrackAdImpression(MediationImpression{0.0025, "Net", "unit-m", "INTER", ""}, 3);
  in->TrackAdImpressionDirect("unit-d", 1, 2500.0, "EUR", "Direct");
  // A named copy, because m and d below refer to records inside it.
  const auto recs = rig.Of("insight");
  ASSERT_EQ(recs.size(), 4u);
  const Json& m = recs[2]["payload"];
  EXPECT_EQ(m["ad_platform"], "Net");
  EXPECT_EQ(m["mediation_platform"], "Mediation_MEDIATION");
  // The eCPM is the revenue per thousand impressions: 0.0025 * 1000 = 2.5.
  EXPECT_DOUBLE_EQ(m["ad_ecpm"].get<double>(), 2.5);
  EXPECT_EQ(m["currency_type"], "USD");
  EXPECT_EQ(m["ad_type"], 3);
  EXPECT_EQ(m["customProperties"], (Json{{"K1", "V1"}, {"K2", "V2"}, {"K3", 2}}));
  EXPECT_FALSE(m.contains("ad_appid"));
  const Json& d = recs[3]["payload"];
  EXPECT_EQ(d["ad_platform"], "Direct");
  EXPECT_EQ(d["mediation_platform"], "Direct");
  // The direct amount arrives in millionths: 2500 / 1000000 * 1000 = 2.5, the same scale as the
  // mediated record.
  EXPECT_DOUBLE_EQ(d["ad_ecpm"].get<double>(), 2.5);
  EXPECT_EQ(d["currency_type"], "EUR");
}

TEST(AndroidNotifications, AsksOnlyWhenThePermissionIsNotGranted) {
  for (const bool granted : {false, true}) {
    ReportRig rig;
    // Set before the component is added, because its check runs within the first frame.
    rig.rt.Get<ServiceHub>().localPermissions().Configure({{AndroidNotifications::kPermission, granted}});
    rig.Add<AndroidNotifications>();
    rig.Frames(1);
    EXPECT_EQ(rig.rt.Get<ServiceHub>().localPermissions().requests(), granted ? 0 : 1);
    EXPECT_EQ(rig.Logged("[AndroidNotifications] POST_NOTIFICATIONS permission already granted"), granted);
    // The check is traced first in both cases; only the request depends on its answer.
    ASSERT_FALSE(rig.Of("permission").empty());
    EXPECT_EQ(rig.Of("permission")[0]["call"], "check");
  }
}

}  // namespace
}  // namespace dovra
