/*
 * Drives LocalCloudServices through dependency checks, fetches, activation, typed reads and
 * analytics, without real waiting. Results are delivered through a ManualDispatcher, so a callback
 * runs when the test advances it and not inside the call that asked. Fetched values go through two
 * stages: a fetch takes them from the configured server values, and an activation makes them
 * readable. Delays follow the dispatcher, while the age of a fetch follows a separate wall clock,
 * so a test can move one and leave the other still.
 */
#include "sdk/cloud/local_cloud_services.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace dovra::cloud {
namespace {

using nlohmann::json;
using std::chrono::hours;

// A stand-in on a hand-driven dispatcher and a wall clock the test moves.
class LocalCloud : public ::testing::Test {
 protected:
  // Replaces the service held by the fixture, so a reference from an earlier Make call dangles
  // afterwards. The dispatcher and the clock carry over, which lets a loop over cases start each
  // one with a fresh service. The lambda reads the fixture's clock at call time, so later changes
  // to it reach the service.
  LocalCloudServices& Make(LocalCloudConfig config) {
    services = std::make_unique<LocalCloudServices>(dispatcher, std::move(config),
                                                    [this] { return now; });
    return *services;
  }
  // Fetches (always asking the server) and activates; returns the task seen by the fetch.
  FetchTask FetchAndActivate() {
    // Stays empty until the callback runs, which tells "not called yet" apart from a task that was
    // delivered but isn't completed.
    std::optional<FetchTask> task;
    services->FetchAsync(0.0, [&](const FetchTask& t) { task = t; });
    // The delay is read from the current config, so this also works after SetConfig has changed
    // it.
    dispatcher.Advance(services->Config().fetchDelay);
    EXPECT_TRUE(task.has_value());
    services->ActivateAsync([](bool) {});
    // Advancing by zero moves no time but runs what is already due, here the activation's
    // callback.
    dispatcher.Advance(0.0);
    return task.value_or(FetchTask());
  }

  ManualDispatcher dispatcher;
  std::chrono::system_clock::time_point now =
      std::chrono::system_clock::time_point(std::chrono::milliseconds(1'767'225'600'000));
  std::unique_ptr<LocalCloudServices> services;
};

TEST_F(LocalCloud, DependencyResultArrivesAfterItsDelayAndNeverInsideTheCall) {
  struct Case { int status; double delay; };
  // The zero delay is the edge case: the result is due at once, yet it must still wait for the
  // dispatcher.
  for (Case c : {Case{0, 0.1}, Case{kDependencyUnavailableOther, 0.5}, Case{0, 0.0}}) {
    SCOPED_TRACE(c.delay);
    auto& cloud = Make({.dependencyStatus = c.status, .dependencyDelay = c.delay});
    std::optional<int> result;
    cloud.CheckAndFixDependenciesAsync([&](int s) { result = s; });
    EXPECT_FALSE(result.has_value());
    if (c.delay > 0.0) {
      // With a delay of 0.5 this stops at 0.45, before the result is due; the next advance goes on
      // to 0.95, well past it.
      dispatcher.Advance(c.delay * 0.9);
      EXPECT_FALSE(result.has_value());
    }
    dispatcher.Advance(c.delay);
    EXPECT_EQ(result, c.status);
  }
}

TEST_F(LocalCloud, FetchedValuesStayHiddenUntilActivated) {
  auto& cloud = Make({.fetchDelay = 0.2, .values = {{"Player_Health_Value", 300}}});
  std::optional<FetchTask> task;
  cloud.FetchAsync(0.0, [&](const FetchTask& t) { task = t; });
  // The status turns to Pending as soon as the fetch is asked for, before the dispatcher has
  // moved.
  EXPECT_EQ(cloud.Info().lastFetchStatus, LastFetchStatus::Pending);
  dispatcher.Advance(0.1);
  EXPECT_FALSE(task.has_value());
  dispatcher.Advance(0.1);
  ASSERT_TRUE(task.has_value());
  EXPECT_TRUE(task->IsCompleted());
  EXPECT_FALSE(task->IsFaulted());
  EXPECT_EQ(cloud.Info().lastFetchStatus, LastFetchStatus::Success);
  EXPECT_EQ(cloud.Info().FetchTimeMs(), 1'767'225'600'000);

  // The fetch has succeeded, but reads still see the active set, which is empty, so the key is
  // absent and its number reads as 0.
  EXPECT_FALSE(cloud.HasKey("Player_Health_Value"));
  EXPECT_EQ(cloud.GetDouble("Player_Health_Value"), 0.0);

  std::optional<bool> activated;
  cloud.ActivateAsync([&](bool a) { activated = a; });
  EXPECT_FALSE(activated.has_value());
  dispatcher.Advance(0.0);
  EXPECT_EQ(activated, true);
  EXPECT_EQ(cloud.GetDouble("Player_Health_Value"), 300.0);

  // Nothing new fetched since: a second activation changes nothing and says so.
  cloud.ActivateAsync([&](bool a) { activated = a; });
  dispatcher.Advance(0.0);
  EXPECT_EQ(activated, false);
  EXPECT_EQ(cloud.GetDouble("Player_Health_Value"), 300.0);
}

TEST_F(LocalCloud, FailedAndPendingFetchesReportTheirStatusAndActivateNothing) {
  struct Case { int fetchStatus; bool completed; bool faulted; LastFetchStatus info; };
  // Status 1 gives a completed, faulted task. Status 2 still runs the callback, but hands over a
  // task that isn't completed, and the fetch goes on reporting Pending.
  for (Case c : {Case{1, true, true, LastFetchStatus::Failure},
                 Case{2, false, false, LastFetchStatus::Pending}}) {
    SCOPED_TRACE(c.fetchStatus);
    auto& cloud = Make({.fetchStatus = c.fetchStatus, .values = {{"show_banner_ad", true}}});
    std::optional<bool> activated;
    FetchTask task = FetchAndActivate();
    // FetchAndActivate discards the activation's answer, so activation is asked for again to see
    // that it reports false.
    cloud.ActivateAsync([&](bool a) { activated = a; });
    dispatcher.Advance(0.0);
    EXPECT_EQ(task.IsCompleted(), c.completed);
    EXPECT_EQ(task.IsFaulted(), c.faulted);
    EXPECT_EQ(cloud.Info().lastFetchStatus, c.info);
    // The fetch time belongs to successful fetches, so it stays 0 when there has been none.
    EXPECT_EQ(cloud.Info().FetchTimeMs(), 0);
    EXPECT_EQ(activated, false);
    EXPECT_FALSE(cloud.GetBool("show_banner_ad"));
    EXPECT_EQ(cloud.GetString("show_banner_ad"), "");
  }
}

TEST_F(LocalCloud, ValuesConvertByTheirKind) {
  auto& cloud = Make({.values = {
      {"real", 2.7}, {"whole", 3}, {"zero", 0}, {"yes", true}, {"no", false},
      {"text_true", "true"}, {"text_TRUE", " TRUE "}, {"text_on", "on"}, {"text_false", "false"},
      {"text_one", "1"}, {"text_zero", "0"}, {"text_real", "2.7"}, {"text_padded", " 42 "},
      {"text_exp", "1e3"}, {"text_word", "abc"}, {"text_empty", ""}, {"text_inf", "inf"},
      {"text_hex", "0x10"}, {"text_trailing", "5px"}, {"object", {{"a", 1}}}}});
  // The getters read the activated set, so without this step the rows would fall back to the
  // results for a missing key.
  FetchAndActivate();

  struct Case { const char* key; double asDouble; bool asBool; const char* asString; };
  // The number and boolean readings of a text are separate. "true" is true but 0 as a number,
  // because it isn't numeric, whereas the JSON value true counts as 1. Numeric text is true when
  // nonzero, so "2.7" is true and "0" is false. Surrounding spaces are ignored for both readings,
  // but GetString returns them unchanged. Text that is numeric only in part, such as "5px", as
  // well as "inf" and "0x10", reads as 0 and false.
  const Case cases[] = {
      {"real", 2.7, true, "2.7"},
      {"whole", 3.0, true, "3"},
      {"zero", 0.0, false, "0"},
      {"yes", 1.0, true, "true"},
      {"no", 0.0, false, "false"},
      {"text_true", 0.0, true, "true"},
      {"text_TRUE", 0.0, true, " TRUE "},
      {"text_on", 0.0, true, "on"},
      {"text_false", 0.0, false, "false"},
      {"text_one", 1.0, true, "1"},
      {"text_zero", 0.0, false, "0"},
      {"text_real", 2.7, true, "2.7"},
      {"text_padded", 42.0, true, " 42 "},
      {"text_exp", 1000.0, true, "1e3"},
      {"text_word", 0.0, false, "abc"},
      {"text_empty", 0.0, false, ""},
      {"text_inf", 0.0, false, "inf"},
      {"text_hex", 0.0, false, "0x10"},
      {"text_trailing", 0.0, false, "5px"},
      {"object", 0.0, false, R"({"a":1})"},
      {"missing", 0.0, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_DOUBLE_EQ(cloud.GetDouble(c.key), c.asDouble);
    EXPECT_EQ(cloud.GetBool(c.key), c.asBool);
    EXPECT_EQ(cloud.GetString(c.key), c.asString);
  }
  EXPECT_FALSE(cloud.HasKey("missing"));
}

TEST_F(LocalCloud, ActivationReplacesTheWholeSetAndFetchCopiesTheServerWhenAsked) {
  auto& cloud = Make({.values = {{"Rate_Us_Show", 5}, {"pause_ad", true}}});
  FetchAndActivate();
  EXPECT_TRUE(cloud.GetBool("pause_ad"));

  std::optional<FetchTask> task;
  cloud.FetchAsync(0.0, [&](const FetchTask& t) { task = t; });
  // The server changes after the fetch was made: the fetch keeps what it asked for.
  LocalCloudConfig later = cloud.Config();
  later.values = {{"Rate_Us_Show", 9}};
  cloud.SetConfig(later);
  dispatcher.Advance(cloud.Config().fetchDelay);
  cloud.ActivateAsync([](bool) {});
  dispatcher.Advance(0.0);
  // The values were captured when FetchAsync was called, so the 9 set while the fetch was under
  // way isn't seen until the next fetch.
  EXPECT_EQ(cloud.GetDouble("Rate_Us_Show"), 5.0);

  FetchAndActivate();
  EXPECT_EQ(cloud.GetDouble("Rate_Us_Show"), 9.0);
  // The newly fetched set has no pause_ad, and activation replaces the old set instead of merging
  // into it, so the key disappears.
  EXPECT_FALSE(cloud.HasKey("pause_ad"));
}

TEST_F(LocalCloud, FetchWithinItsCacheExpirationReusesTheLastSuccessfulFetch) {
  auto& cloud = Make({.values = {{"revive_time", 60}}});
  FetchAndActivate();
  const auto firstFetch = cloud.Info().FetchTimeMs();
  LocalCloudConfig changed = cloud.Config();
  changed.values = {{"revive_time", 30}};
  cloud.SetConfig(changed);

  // Only the wall clock moves here. The fetch is now one hour old, within the six hours passed to
  // FetchAsync below.
  now += hours(1);
  std::optional<FetchTask> task;
  cloud.FetchAsync(6 * 3600.0, [&](const FetchTask& t) { task = t; });
  EXPECT_FALSE(task.has_value());
  // A reused fetch completes without the server's delay, so a zero advance is enough, though the
  // callback still isn't run inside the call.
  dispatcher.Advance(0.0);
  ASSERT_TRUE(task.has_value());
  EXPECT_TRUE(task->IsCompleted());
  EXPECT_EQ(cloud.Info().FetchTimeMs(), firstFetch);
  std::optional<bool> activated;
  cloud.ActivateAsync([&](bool a) { activated = a; });
  dispatcher.Advance(0.0);
  // The reused fetch was activated earlier, so there is nothing new to apply and the changed value
  // 30 stays unseen.
  EXPECT_EQ(activated, false);
  EXPECT_EQ(cloud.GetDouble("revive_time"), 60.0);

  // Once the cached fetch is older than the expiration, the server is asked again.
  now += hours(6);
  // Cleared because the cached fetch filled it; otherwise the next check couldn't tell whether the
  // new callback had run. The fetch is now seven hours old, past the six-hour limit.
  task.reset();
  cloud.FetchAsync(6 * 3600.0, [&](const FetchTask& t) { task = t; });
  dispatcher.Advance(0.0);
  // Still empty after a zero advance, which shows that the server's delay applies again and the
  // cache wasn't used.
  EXPECT_FALSE(task.has_value());
  dispatcher.Advance(cloud.Config().fetchDelay);
  ASSERT_TRUE(task.has_value());
  cloud.ActivateAsync([](bool) {});
  dispatcher.Advance(0.0);
  EXPECT_EQ(cloud.GetDouble("revive_time"), 30.0);
}

TEST_F(LocalCloud, CompletionsQueuedWhenTheServiceIsDestroyedAreDropped) {
  auto& cloud = Make({});
  int calls = 0;
  cloud.CheckAndFixDependenciesAsync([&](int) { ++calls; });
  cloud.FetchAsync(0.0, [&](const FetchTask&) { ++calls; });
  cloud.ActivateAsync([&](bool) { ++calls; });
  // Destroys the service while three completions are waiting. The dispatcher outlives it, so the
  // queued work must not call back on its behalf.
  services.reset();
  dispatcher.Advance(1.0);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(dispatcher.Pending(), 0u);
}

TEST_F(LocalCloud, ConfigOutOfRangeIsRefused) {
  const LocalCloudConfig bad[] = {
      {.fetchStatus = 3},
      {.fetchStatus = -1},
      {.dependencyDelay = -0.1},
      {.fetchDelay = -1.0},
      {.values = json::array({1, 2})},
  };
  for (const auto& config : bad) {
    EXPECT_THROW(LocalCloudServices(dispatcher, config), std::invalid_argument);
  }
  auto& cloud = Make({});
  EXPECT_THROW(cloud.SetConfig({.fetchStatus = 7}), std::invalid_argument);
  // The refused config leaves the previous one in place, so a caller can catch the exception and
  // carry on.
  EXPECT_EQ(cloud.Config().fetchStatus, 0);
}

// One logged event as an observer saw it.
struct Seen {
  std::string name;
  // Empty when the event was logged without a parameter list, and an empty vector when an empty
  // list was passed. Observers can tell the two apart by a null pointer.
  std::optional<std::vector<Parameter>> params;
  bool operator==(const Seen&) const = default;
};

TEST_F(LocalCloud, AnalyticsEventsReachEveryObserverInOrderWithAndWithoutParameters) {
  auto& cloud = Make({});
  std::vector<Seen> first, second;
  auto recorder = [](std::vector<Seen>& into) {
    return [&into](const std::string& name, const std::vector<Parameter>* params) {
      // Copies the parameters, since the observer is handed a pointer and the record is compared
      // after the call has returned.
      into.push_back({name, params ? std::optional(*params) : std::nullopt});
    };
  };
  int firstId = cloud.AddAnalyticsObserver(recorder(first));
  cloud.AddAnalyticsObserver(recorder(second));

  const std::vector<Parameter> impression = {
      {"ad_platform", std::string("Mediation")}, {"value", 0.0125}, {"count", int64_t{3}}};
  cloud.LogEvent("Start_Mode_1Level_No_1");
  cloud.LogEvent("ad_impression", impression);
  cloud.LogEvent("empty_list", {});
  const std::vector<Seen> expected = {
      {"Start_Mode_1Level_No_1", std::nullopt},
      {"ad_impression", impression},
      {"empty_list", std::vector<Parameter>{}},
  };
  EXPECT_EQ(first, expected);
  EXPECT_EQ(second, expected);

  // Removal goes by the id that AddAnalyticsObserver returned; the second observer must keep
  // receiving events.
  cloud.RemoveAnalyticsObserver(firstId);
  cloud.LogEvent("after_removal");
  EXPECT_EQ(first.size(), 3u);
  ASSERT_EQ(second.size(), 4u);
  EXPECT_EQ(second.back().name, "after_removal");
}

}  // namespace
}  // namespace dovra::cloud
