/*
 * Drives CloudInitializer through its start-up on a simulated clock: a dependency check, then a
 * fetch of remote values, then copying them into public fields. CloudRig configures the local
 * cloud first, creates the component, and steps frames while recording console lines, errors and
 * the events that reach analytics. The tests place events before, during and after those stages to
 * see whether they are queued or sent. Failed stages must leave the fallback values in place and
 * the queue unsent.
 */
#include "game/services/cloud_initializer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/runtime.h"
#include "game/game_types.h"
#include "game/services/cloud_events_manager.h"
#include "sdk/service_hub.h"

namespace dovra {
namespace {

RuntimeDef GameDef() {
  RuntimeDef def;
  def.registerTypes = RegisterGameTypes;
  return def;
}

// An initializer on the local cloud stand-in configured by `cloud` (the scenario's
// services.cloud object), with the analytics service and the console recorded.
struct CloudRig {
  CloudRig() : rt(GameDef()) {
    rt.log().SetConsoleEnabled(false);
    rt.log().AddSink([this](LogLevel level, const std::string& line) {
      log.push_back(line);
      if (level == LogLevel::Error) errors.push_back(line);
    });
    rt.Get<ServiceHub>().localCloud().AddAnalyticsObserver(
        [this](const std::string& name, const std::vector<cloud::Parameter>*) { sent.push_back(name); });
  }
  // The hub is configured before the component exists, so its start-up already meets the delays,
  // statuses and values of the scenario.
  CloudInitializer& Create(const Json& cloud = Json::object()) {
    rt.Get<ServiceHub>().Configure({{"cloud", cloud}});
    return *rt.CreateObject("Services")->AddComponent<CloudInitializer>();
  }
  // Steps whole frames of 1/60 s. Adding 0.5 rounds to the nearest frame, so a product that lands
  // just under a whole number does not lose one: 0.3 s gives 18 frames.
  void Advance(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60.0 + 0.5); ++i) rt.Frame(1.0 / 60.0);
  }
  int Count(const std::string& line) const {
    int n = 0;
    // Only a line equal to the whole text counts; the comparison adds 0 or 1.
    for (auto& l : log) n += l == line;
    return n;
  }

  Runtime rt;
  std::vector<std::string> log, errors, sent;
};

class CloudInitializerTest : public ::testing::Test, protected CloudRig {};

// The state after a failed start-up: the fallback values are set, yet both flags stay false, so
// having usable values does not mean that the cloud is ready.
void ExpectFallbacks(const CloudInitializer& ci) {
  EXPECT_FALSE(ci.IsShowDirectFirst);
  EXPECT_EQ(ci.GetLevelValue, 3);
  EXPECT_EQ(ci.RateUsPanelValue, 5);
  EXPECT_DOUBLE_EQ(ci.LevelGabAd, 2.0);
  EXPECT_EQ(ci.ShowNewDroneUnlockPanelValue, 3);
  EXPECT_EQ(ci.GetShowAdValue, 60);
  EXPECT_TRUE(ci.IsUpgrationShown);
  EXPECT_EQ(ci.PlayerHealthValue, 250);
  EXPECT_TRUE(ci.ShowBanner);
  EXPECT_EQ(ci.RC_AppOpen, 1);
  EXPECT_FALSE(ci.cloudInitialized);
  EXPECT_FALSE(ci.isInitialized);
}

// The two steps of 0.3 s fall on either side of the 0.5 s dependency delay. The fetch needs
// another 2 s, so the events seen at 0.6 s were released by the dependency check alone.
TEST_F(CloudInitializerTest, EventsFiredBeforeTheDependencyCheckGoOutInOrderWhenItSucceeds) {
  CloudInitializer& ci = Create({{"dependency_delay", 0.5}, {"fetch_delay", 2.0}});
  ci.FireEvent("a");
  ci.FireEvent("b");
  Advance(0.3);
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(ci.eventsFiredBeforeInitialization, (std::vector<std::string>{"a", "b"}));
  Advance(0.3);
  EXPECT_EQ(sent, (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(ci.eventsFiredBeforeInitialization.empty());
  EXPECT_EQ(Count("Dovra Cloud fired: a"), 1);
  EXPECT_EQ(Count("Dovra No events fired before initialization"), 0);
}

TEST_F(CloudInitializerTest, EventsFiredDuringTheFetchGoOutWhenTheValuesAreActive) {
  CloudInitializer& ci = Create({{"dependency_delay", 0.1}, {"fetch_delay", 1.0}});
  Advance(0.3);
  // The dependency check ended with an empty queue, which is reported by this line.
  EXPECT_EQ(Count("Dovra No events fired before initialization"), 1);
  // From here until the values are active an event is held back again, even though the dependency
  // check has already succeeded.
  ci.FireEvent("during_fetch");
  EXPECT_TRUE(sent.empty());
  Advance(1.0);
  EXPECT_TRUE(ci.isInitialized);
  EXPECT_EQ(sent, std::vector<std::string>{"during_fetch"});
  ci.FireEvent("after");
  EXPECT_EQ(sent, (std::vector<std::string>{"during_fetch", "after"}));
  EXPECT_EQ(Count("Dovra after"), 1);
}

// Truncation goes toward zero: 2.7 becomes 2 and -1.5 becomes -1, where rounding down would give
// -2. LevelGabAd is a floating-point field and keeps its 2.7.
TEST_F(CloudInitializerTest, RemoteValuesAreCopiedAndWholeNumbersTruncated) {
  CloudInitializer& ci = Create({{"values",
                                  {{"Level_Jump_IS_Ad", 2.7},
                                   {"drone_int_ad_gap", 2.7},
                                   {"Player_Health_Value", 400},
                                   {"show_banner_ad", false},
                                   {"Is_Show_Direct_First", true},
                                   {"Rate_Us_Show", -1.5}}}});
  Advance(1.0);
  // Without this the checks below could be reading fallback values.
  ASSERT_TRUE(ci.cloudInitialized);
  EXPECT_EQ(ci.GetLevelValue, 2);
  EXPECT_DOUBLE_EQ(ci.LevelGabAd, 2.7);
  EXPECT_EQ(ci.PlayerHealthValue, 400);
  EXPECT_FALSE(ci.ShowBanner);
  EXPECT_TRUE(ci.IsShowDirectFirst);
  EXPECT_EQ(ci.RateUsPanelValue, -1);
  EXPECT_EQ(ci.GetShowAdValue, 60) << "keys not given keep the embedded server values";
  EXPECT_EQ(Count("Dovra :LevelGabAd_2.7"), 1);
}

// Every scenario also offers a health of 999, so finding the fallback 250 proves that no remote
// value was copied after the failure.
TEST_F(CloudInitializerTest, FailuresApplyTheFallbacksAndKeepQueueing) {
  struct Case { const char* name; Json cloud; const char* error; };
  const std::vector<Case> cases = {
      {"dependencies", {{"dependency_status", 7}, {"values", {{"Player_Health_Value", 999}}}},
       "Dovra Could not resolve all Cloud dependencies: 7"},
      {"fetch failure", {{"fetch_status", 1}, {"values", {{"Player_Health_Value", 999}}}},
       "Dovra FetchComplete was unsuccessful\nLastFetchStatus: Failure"},
      {"fetch never back", {{"fetch_status", 2}, {"values", {{"Player_Health_Value", 999}}}},
       "Dovra Retrieval hasn't finished."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs its own runtime, because only the first initializer registered in a runtime
    // does any work.
    CloudRig t;
    CloudInitializer& ci = t.Create(c.cloud);
    t.Advance(12.0);
    ci.FireEvent("late");
    ExpectFallbacks(ci);
    EXPECT_EQ(t.errors, std::vector<std::string>{c.error});
    EXPECT_TRUE(t.sent.empty());
    // An event fired after the failure still joins the queue and stays there.
    EXPECT_EQ(ci.eventsFiredBeforeInitialization, std::vector<std::string>{"late"});
  }
}

TEST_F(CloudInitializerTest, ALaterInitializerLeavesTheFirstRegisteredAndAsksNothing) {
  CloudInitializer& first = Create({{"values", {{"Player_Health_Value", 300}}}});
  Advance(1.0);
  auto* second = rt.CreateObject("Again")->AddComponent<CloudInitializer>();
  Advance(1.0);
  EXPECT_EQ(CloudInitializer::instance(rt), &first);
  EXPECT_EQ(first.PlayerHealthValue, 300);
  // Zero is neither the remote 300 nor the fallback 250: the second component applied no values at
  // all.
  EXPECT_EQ(second->PlayerHealthValue, 0);
  // The local cloud lets the first initializer succeed here, so a status still at 7 shows that the
  // second never ran the check.
  EXPECT_EQ(second->_dependencyStatus, 7);
  EXPECT_EQ(Count("Dovra Cloud initialized"), 1);
}

// Unlike FireEvent, LogEvent does not queue: the early event is written to the console but is lost
// to analytics, even once the values become active.
TEST_F(CloudInitializerTest, CloudEventsManagerDropsEventsUntilTheValuesAreActive) {
  Create({{"fetch_delay", 1.0}});
  CloudEventsManager::LogEvent(rt, "early");
  Advance(2.0);
  CloudEventsManager::LogEvent(rt, "ready");
  EXPECT_EQ(sent, std::vector<std::string>{"ready"});
  EXPECT_EQ(Count("[CloudEvents] early"), 1);
  EXPECT_EQ(Count("[CloudEvents] ready"), 1);
}

}  // namespace
}  // namespace dovra
