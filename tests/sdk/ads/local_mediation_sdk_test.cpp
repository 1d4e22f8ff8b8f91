/*
 * Drives the local mediation SDK through initialization, full-screen ads and banner views, with
 * time moved by hand. Ads are addressed by format and unit name, and results arrive as events per
 * format rather than through a callback for each load. A full-screen ad goes from loading to ready
 * to shown, after which it must be loaded again; LocalAdScreen then takes the player's actions.
 * Except where a test is about starting up, Ready has to run before a load can succeed.
 */
#include "sdk/ads/local_mediation_sdk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dovra::mediation {
namespace {

// Only the rewarded format's events are recorded here, so what other formats raise stays out of
// the list unless a test subscribes to it.
struct MediationStandIn {
  MediationStandIn() : sdk(dispatcher, screen, [this](const ads::AdTraceRecord& r) { calls.push_back(r.call + " " + r.format); }) {
    AdEvents& ev = sdk.Events(AdFormat::Rewarded);
    ev.OnAdLoaded.Subscribe([this](const std::string&, const AdInfo&) { seen.push_back("loaded"); });
    ev.OnAdLoadFailed.Subscribe([this](const std::string&, const ErrorInfo& e) { seen.push_back("load_failed " + e.Message); });
    ev.OnAdDisplayed.Subscribe([this](const std::string&, const AdInfo&) { seen.push_back("displayed"); });
    ev.OnAdDisplayFailed.Subscribe([this](const std::string&, const ErrorInfo&, const AdInfo&) { seen.push_back("display_failed"); });
    ev.OnAdHidden.Subscribe([this](const std::string&, const AdInfo&) { seen.push_back("hidden"); });
    ev.OnAdClicked.Subscribe([this](const std::string&, const AdInfo&) { seen.push_back("clicked"); });
    ev.OnAdReceivedReward.Subscribe([this](const std::string&, const Reward&, const AdInfo&) { seen.push_back("reward"); });
    ev.OnAdRevenuePaid.Subscribe([this](const std::string&, const AdInfo& i) {
      // to_string writes six decimals, so 0.002 becomes "0.002000" and its first five characters
      // are "0.002".
      seen.push_back("revenue " + i.NetworkName + " " + std::to_string(i.Revenue).substr(0, 5));
    });
  }
  void Configure(const nlohmann::json& j) { sdk.SetConfig(ads::LocalMediationConfigFromJson(j)); }
  // 0.5 s is the default initialization delay of the mediation configuration.
  void Ready() {
    sdk.InitializeSdk();
    dispatcher.Advance(0.5);
  }

  // Declared before the SDK, which is constructed with the dispatcher and the screen, and so also
  // destroyed after it.
  ManualDispatcher dispatcher;
  ads::LocalAdScreen screen;
  LocalMediationSdk sdk;
  std::vector<std::string> calls, seen;
};

struct MediationRig : ::testing::Test, MediationStandIn {};

TEST_F(MediationRig, InitializationCompletesAfterItsDelayOnALaterTurnOrNever) {
  int raised = 0;
  sdk.OnSdkInitialized.Subscribe([&] { ++raised; });
  sdk.InitializeSdk();
  EXPECT_FALSE(sdk.IsInitialized());
  // 0.49 s falls just short of the 0.5 s delay; the next 0.01 s completes it and raises the event
  // once.
  dispatcher.Advance(0.49);
  EXPECT_FALSE(sdk.IsInitialized());
  dispatcher.Advance(0.01);
  EXPECT_TRUE(sdk.IsInitialized());
  EXPECT_EQ(raised, 1);

  MediationStandIn never;
  never.Configure({{"init", "never"}});
  never.sdk.InitializeSdk();
  never.dispatcher.Advance(100);
  EXPECT_FALSE(never.sdk.IsInitialized());
  // The trace joins call and format with a space, and initialization has no format, hence the
  // trailing space.
  EXPECT_EQ(never.calls, std::vector<std::string>{"initialize "});
}

TEST_F(MediationRig, LoadsFillOrFailInTheConfiguredOrderAndAShownAdMustBeLoadedAgain) {
  Configure({{"rewarded", {{"outcomes", {"fail", "fill"}}, {"error", "Nothing today"}}}});
  Ready();
  sdk.LoadAd(AdFormat::Rewarded, "r");
  dispatcher.Advance(0.5);
  EXPECT_FALSE(sdk.IsAdReady(AdFormat::Rewarded, "r"));
  sdk.LoadAd(AdFormat::Rewarded, "r");
  sdk.LoadAd(AdFormat::Rewarded, "r");  // under way: nothing more
  dispatcher.Advance(0.5);
  EXPECT_TRUE(sdk.IsAdReady(AdFormat::Rewarded, "r"));
  // Readiness belongs to one unit: loading "r" does nothing for another name of the same format.
  EXPECT_FALSE(sdk.IsAdReady(AdFormat::Rewarded, "other"));
  sdk.ShowAd(AdFormat::Rewarded, "r");
  // The ad is used up and on screen as soon as ShowAd returns; the zero-length advance below then
  // lets queued events run.
  EXPECT_FALSE(sdk.IsAdReady(AdFormat::Rewarded, "r"));
  ASSERT_NE(screen.Current(), nullptr);
  EXPECT_TRUE(screen.Current()->rewarded);
  dispatcher.Advance(0);
  // One "loaded" for the last two LoadAd calls shows that the repeated request was dropped.
  EXPECT_EQ(seen, (std::vector<std::string>{"load_failed Nothing today", "loaded", "displayed", "revenue StandInNetwork 0.002"}));
}

TEST_F(MediationRig, TheAdStaysOnScreenUntilThePlayerClosesItAndTheRewardComesOnce) {
  Ready();
  sdk.LoadAd(AdFormat::Rewarded, "r");
  dispatcher.Advance(0.5);
  sdk.ShowAd(AdFormat::Rewarded, "r");
  // Half a minute goes by without the ad closing by itself.
  dispatcher.Advance(30);
  ASSERT_NE(screen.Current(), nullptr);
  // Drops the load and display events, so the list below holds only what the player's actions
  // cause.
  seen.clear();
  EXPECT_TRUE(screen.Act(ads::ScreenAction::Click));
  EXPECT_TRUE(screen.Act(ads::ScreenAction::Reward));
  // The screen takes the action again, but only one reward event follows.
  EXPECT_TRUE(screen.Act(ads::ScreenAction::Reward));
  EXPECT_TRUE(screen.Current()->rewardEarned);
  EXPECT_TRUE(screen.Act(ads::ScreenAction::Close));
  EXPECT_EQ(screen.Current(), nullptr);
  // With nothing on screen there is nothing to act on, so the call returns false.
  EXPECT_FALSE(screen.Act(ads::ScreenAction::Close));
  EXPECT_EQ(seen, (std::vector<std::string>{"clicked", "reward", "hidden"}));
}

TEST_F(MediationRig, ShowingWithoutAnAdOrWithDisplayFailuresReportsADisplayFailure) {
  Configure({{"rewarded", {{"show_fails", true}}}});
  Ready();
  sdk.ShowAd(AdFormat::Rewarded, "r");  // nothing loaded
  sdk.LoadAd(AdFormat::Rewarded, "r");
  dispatcher.Advance(0.5);
  sdk.ShowAd(AdFormat::Rewarded, "r");
  dispatcher.Advance(0);
  EXPECT_EQ(screen.Current(), nullptr);
  // The first failure is the show with nothing loaded, the second is the loaded ad refused by
  // show_fails; neither leaves anything on screen.
  EXPECT_EQ(seen, (std::vector<std::string>{"display_failed", "loaded", "display_failed"}));
}

TEST_F(MediationRig, OneFullScreenAdAtATimeAndAnInterstitialEarnsNoReward) {
  Ready();
  sdk.LoadAd(AdFormat::Interstitial, "i");
  sdk.LoadAd(AdFormat::Rewarded, "r");
  dispatcher.Advance(0.5);
  sdk.ShowAd(AdFormat::Interstitial, "i");
  EXPECT_FALSE(screen.Act(ads::ScreenAction::Reward));
  // The interstitial still fills the screen, so this show fails and the interstitial stays
  // current.
  sdk.ShowAd(AdFormat::Rewarded, "r");
  dispatcher.Advance(0);
  EXPECT_EQ(screen.Current()->format, "interstitial");
  EXPECT_EQ(seen, (std::vector<std::string>{"loaded", "display_failed"}));
  EXPECT_TRUE(screen.Act(ads::ScreenAction::Fail));
  EXPECT_EQ(screen.Current(), nullptr);
}

// Ready is left out on purpose: the load is answered with a failure event instead of waiting for
// initialization.
TEST_F(MediationRig, LoadsBeforeInitializationFail) {
  sdk.LoadAd(AdFormat::Rewarded, "r");
  dispatcher.Advance(1);
  EXPECT_EQ(seen, std::vector<std::string>{"load_failed SDK not initialized"});
}

TEST_F(MediationRig, AViewIsHiddenUntilShownAndPaysWhenItIsOnScreenLoaded) {
  Configure({{"banner", {{"revenue", 0.5}, {"network", "Net"}}}});
  Ready();
  // The rig listens to rewarded ads only, so the banner events are subscribed to here.
  AdEvents& ev = sdk.Events(AdFormat::Banner);
  ev.OnAdRevenuePaid.Subscribe([this](const std::string& unit, const AdInfo& i) { seen.push_back("paid " + unit + " " + i.AdFormat); });
  ev.OnAdClicked.Subscribe([this](const std::string& unit, const AdInfo&) { seen.push_back("clicked " + unit); });
  sdk.ShowAdView(AdFormat::Banner, "b");  // no view yet: nothing
  sdk.CreateAdView(AdFormat::Banner, "b", AdViewPosition::TopCenter);
  sdk.SetAdViewExtraParameter(AdFormat::Banner, "b", "adaptive_banner", "true");
  // Views are keyed by format and unit together; the text value "true" is what turns the flag on.
  EXPECT_TRUE(sdk.Views().at({AdFormat::Banner, "b"}).adaptive);
  sdk.LoadAdView(AdFormat::Banner, "b");
  dispatcher.Advance(0.5);
  EXPECT_TRUE(sdk.Views().at({AdFormat::Banner, "b"}).loaded);
  // Loading alone neither shows the view nor pays, unlike the direct SDK's banner views, which
  // appear when a load completes.
  EXPECT_FALSE(sdk.Views().at({AdFormat::Banner, "b"}).shown);
  EXPECT_TRUE(seen.empty());
  sdk.ShowAdView(AdFormat::Banner, "b");
  // The second show of a visible view brings no second payment.
  sdk.ShowAdView(AdFormat::Banner, "b");
  dispatcher.Advance(0);
  EXPECT_TRUE(sdk.ClickAdView(AdFormat::Banner, "b"));
  sdk.HideAdView(AdFormat::Banner, "b");
  EXPECT_FALSE(sdk.ClickAdView(AdFormat::Banner, "b"));
  // A view shown while it loads pays once the load is in.
  sdk.CreateAdView(AdFormat::Banner, "c", AdViewPosition::TopCenter);
  // Shown with no ad in it yet, so the payment has to wait for the load.
  sdk.ShowAdView(AdFormat::Banner, "c");
  sdk.LoadAdView(AdFormat::Banner, "c");
  dispatcher.Advance(0.5);
  // The load is done after 0.5 s; this further turn lets work queued by its completion run.
  dispatcher.Advance(0);
  EXPECT_EQ(seen, (std::vector<std::string>{"paid b BANNER", "clicked b", "paid c BANNER"}));
}

}  // namespace
}  // namespace dovra::mediation
