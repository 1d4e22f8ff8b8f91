/*
 * Drives the local direct ad SDK through initialization, loading, showing and banner views, with
 * time moved by hand. Work is queued on a ManualDispatcher and runs when a test advances it, while
 * the player's part is acted out through LocalAdScreen. The rig records what the SDK traces in one
 * list and the events an ad raises in another, so tests can compare whole sequences. Settings are
 * applied before Ready, which has to come before a load.
 */
#include "sdk/ads/local_direct_sdk.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace dovra::direct {
namespace {

struct DirectStandIn {
  DirectStandIn() : sdk(dispatcher, screen, [this](const ads::AdTraceRecord& r) {
    // Value and currency are added only when the record has a value; without one the line is just
    // call and format, as in "hidden rewarded".
    calls.push_back(r.call + " " + r.format + (r.value ? " " + std::to_string(static_cast<int>(*r.value)) + " " + r.currency : ""));
  }) {}
  void Configure(const nlohmann::json& j) { sdk.SetConfig(ads::LocalDirectConfigFromJson(j)); }
  // 0.3 s is the default initialization delay of the direct configuration; with a longer one the
  // SDK would not be ready on return.
  void Ready() {
    sdk.Initialize({});
    dispatcher.Advance(0.3);
  }
  // The callback writes to a local variable, so it has to run before this function returns. The
  // 0.5 s advance covers the default load delay; a longer configured delay would leave the
  // callback holding a dead reference. The result is null when the load fails.
  std::shared_ptr<FullScreenAd> Load(AdFormat f, std::string* error = nullptr) {
    std::shared_ptr<FullScreenAd> got;
    sdk.Load(f, "unit", [&](std::shared_ptr<FullScreenAd> ad, const AdError* e) {
      got = ad;
      if (e && error) *error = e->Message;
    });
    dispatcher.Advance(0.5);
    return got;
  }
  void Watch(FullScreenAd& ad) {
    ad.OnAdFullScreenContentOpened.Subscribe([this] { seen.push_back("opened"); });
    ad.OnAdFullScreenContentClosed.Subscribe([this] { seen.push_back("closed"); });
    ad.OnAdFullScreenContentFailed.Subscribe([this](const AdError&) { seen.push_back("failed"); });
    ad.OnAdPaid.Subscribe([this](const AdValue& v) { seen.push_back("paid " + std::to_string(v.Value) + " " + v.CurrencyCode); });
  }

  // The SDK is constructed with the dispatcher and the screen, so both are declared before it:
  // members are built in this order and destroyed in reverse.
  ManualDispatcher dispatcher;
  ads::LocalAdScreen screen;
  LocalDirectSdk sdk;
  std::vector<std::string> calls, seen;
};

// The rig is kept apart from the fixture so that a test can also create a second, independent one
// as a plain local.
struct DirectRig : ::testing::Test, DirectStandIn {};

TEST_F(DirectRig, InitializationCallsBackAfterItsDelayOrNever) {
  bool done = false;
  sdk.Initialize([&] { done = true; });
  // 0.29 s falls just short of the 0.3 s delay, and the next 0.01 s completes it.
  dispatcher.Advance(0.29);
  EXPECT_FALSE(done);
  dispatcher.Advance(0.01);
  EXPECT_TRUE(done);

  DirectStandIn never;
  never.Configure({{"init", "never"}});
  bool called = false;
  never.sdk.Initialize([&] { called = true; });
  never.dispatcher.Advance(60);
  EXPECT_FALSE(called);
}

TEST_F(DirectRig, ALoadHandsBackAnAdOrTheConfiguredError) {
  // fail_times 1 makes load 0 fail with the configured text and lets load 1 fill.
  Configure({{"interstitial", {{"fail_times", 1}, {"error", "Network error"}}}});
  Ready();
  std::string error;
  EXPECT_EQ(Load(AdFormat::Interstitial, &error), nullptr);
  EXPECT_EQ(error, "Network error");
  auto ad = Load(AdFormat::Interstitial);
  ASSERT_NE(ad, nullptr);
  EXPECT_TRUE(ad->CanShowAd());
  EXPECT_EQ(ad->AdUnitId(), "unit");
}

TEST_F(DirectRig, AShownAdOpensPaysItsValueAndEarnsItsRewardOnceBeforeItCloses) {
  Configure({{"rewarded", {{"revenue_micros", 1500}, {"currency", "EUR"}}}});
  Ready();
  auto ad = Load(AdFormat::Rewarded);
  ASSERT_NE(ad, nullptr);
  Watch(*ad);
  int rewards = 0;
  ad->Show([&](const Reward&) { ++rewards; });
  // The ad is spent as soon as Show is called, before the dispatcher has run.
  EXPECT_FALSE(ad->CanShowAd());
  dispatcher.Advance(0);
  EXPECT_TRUE(screen.Act(ads::ScreenAction::Reward));
  // The screen accepts the action a second time, yet the reward callback has run only once.
  EXPECT_TRUE(screen.Act(ads::ScreenAction::Reward));
  EXPECT_TRUE(screen.Act(ads::ScreenAction::Close));
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(seen, (std::vector<std::string>{"opened", "paid 1500 EUR", "closed"}));
  EXPECT_EQ(calls.back(), "hidden rewarded");
}

TEST_F(DirectRig, AnAdIsShownOnceAndADisplayFailureIsReported) {
  Configure({{"interstitial", {{"outcomes", {"fill", "fill"}}, {"show_fails", false}}}, {"rewarded", {{"show_fails", true}}}});
  Ready();
  auto ad = Load(AdFormat::Interstitial);
  Watch(*ad);
  ad->Show();
  dispatcher.Advance(0);
  screen.Act(ads::ScreenAction::Fail);
  ad->Show();  // spent
  dispatcher.Advance(0);
  auto rewarded = Load(AdFormat::Rewarded);
  Watch(*rewarded);
  rewarded->Show();
  dispatcher.Advance(0);
  EXPECT_EQ(screen.Current(), nullptr);
  // The first ad opens, pays the default 2000 and fails on screen; showing it again fails because
  // it is spent; the rewarded ad fails through show_fails.
  EXPECT_EQ(seen, (std::vector<std::string>{"opened", "paid 2000 USD", "failed", "failed", "failed"}));
}

TEST_F(DirectRig, TheAppStateNotificationComesFromAPlatformThreadAndTheSampleIdentifiers) {
  std::vector<AppState> states;
  std::vector<std::thread::id> threads;
  sdk.OnAppStateChanged.Subscribe([&](AppState s) {
    states.push_back(s);
    threads.push_back(std::this_thread::get_id());
  });
  sdk.AppStateChanged(true);
  sdk.AppStateChanged(false);
  // The lists are read without a lock, which relies on the handler having finished by the time
  // AppStateChanged returns.
  EXPECT_EQ(states, (std::vector<AppState>{AppState::Background, AppState::Foreground}));
  for (const std::thread::id id : threads) EXPECT_NE(id, std::this_thread::get_id());
  EXPECT_EQ(dispatcher.Pending(), 0u) << "not through the main-thread dispatcher";
  const SampleIds ids = sdk.TestIds();
  EXPECT_FALSE(ids.App.empty());
  EXPECT_NE(ids.Interstitial, ids.Rewarded);
}

TEST_F(DirectRig, ABannerViewShowsItselfOnEveryLoadAndPaysForEachImpressionOnScreen) {
  Configure({{"big_banner", {{"outcomes", {"fail", "fill"}}, {"revenue_micros", 700}}}});
  Ready();
  auto view = sdk.CreateBannerView(AdFormat::BigBanner, "big", AdSize::MediumRectangle(), AdPosition::BottomLeft);
  view->OnAdPaid.Subscribe([this](const AdValue& v) { seen.push_back("paid " + std::to_string(v.Value)); });
  view->OnBannerAdLoadFailed.Subscribe([this](const AdError&) { seen.push_back("failed"); });
  view->OnAdClicked.Subscribe([this] { seen.push_back("clicked"); });
  // Returns a fresh copy of the first banner's state on each call; at(0) throws once the view is
  // destroyed, so it is used only before that.
  auto state = [&] { return sdk.Banners().at(0); };
  EXPECT_EQ(state().size.Width, 300);
  EXPECT_EQ(state().position, AdPosition::BottomLeft);
  view->LoadAd();
  dispatcher.Advance(0.5);
  EXPECT_FALSE(state().loaded);
  EXPECT_FALSE(sdk.ClickBanner(AdFormat::BigBanner, "big")) << "nothing to click before an ad is in it";
  // Hidden first, so that being shown afterwards can only come from the load.
  view->Hide();
  view->LoadAd();
  dispatcher.Advance(0.5);
  EXPECT_TRUE(state().loaded && state().shown) << "a completed load puts the view back on screen";
  view->Hide();
  view->Show();
  // Showing a view that is already on screen adds no payment.
  view->Show();
  dispatcher.Advance(0);
  EXPECT_TRUE(sdk.ClickBanner(AdFormat::BigBanner, "big"));
  view->Hide();
  view->Show();
  view->Hide();  // gone before the impression counted
  dispatcher.Advance(0);
  // The first load gives "failed". Both payments come before the click, so the final show, hidden
  // again before the dispatcher ran, earned nothing.
  EXPECT_EQ(seen, (std::vector<std::string>{"failed", "paid 700", "paid 700", "clicked"}));
  view->Destroy();
  EXPECT_TRUE(sdk.Banners().empty());
  EXPECT_EQ(calls.back(), "destroy big_banner");
}

}  // namespace
}  // namespace dovra::direct
