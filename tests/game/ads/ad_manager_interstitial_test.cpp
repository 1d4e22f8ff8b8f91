// Interstitials: the level-gap policy, the direct-first and fallback rules, retries and faults.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/game/ads/ad_rig.h"

namespace dovra {
namespace {

// Logged when a request gets through to the interstitial code, whether or not an ad then shows.
// Counting it separates the decision to ask from the result.
constexpr const char* kCalled = "Code#001 Interstitial Called";

struct Interstitials : ::testing::Test {
  // A started manager whose SDKs have loaded what they can; `directFirst` is the remote switch.
  void Start(int ram, const Json& services, bool directFirst) {
    rig = std::make_unique<AdRig>(ram, services);
    rig->Run(12);
    // Set after the run, once the remote values have arrived, so they cannot overwrite it.
    // Start-up itself therefore runs with the switch as the services gave it.
    CloudInitializer::instance(rig->rt)->IsShowDirectFirst = directFirst;
  }
  std::vector<std::string> Shows() const {
    std::vector<std::string> out;
    // Keeps the SDK name and the order of the shows. Resume interstitials do not match, since
    // their format name comes between "show" and "interstitial".
    for (const std::string& c : rig->AdCalls())
      if (c.find(" show interstitial") != std::string::npos) out.push_back(c);
    return out;
  }
  // Empty until Start is called. Some cases skip Start and build a local rig, which hides this
  // one.
  std::unique_ptr<AdRig> rig;
};

TEST_F(Interstitials, TheLevelGapAsksEveryNthCountedCallAndAnyOtherValueAsksAtOnce) {
  AdRig rig;
  // Before the remote values arrive the gap reads 0: every counted call asks.
  rig.ads->AdShowOnLevelJump(1);
  rig.ads->AdShowOnLevelJump(1);
  EXPECT_EQ(rig.Logged(kCalled), 2);
  EXPECT_EQ(rig.ads->ShowAdsCount, 0);
  rig.Run(6);
  // The fraction is cut off: 3.7 is used as 3, so calls 3, 6 and 9 ask.
  CloudInitializer::instance(rig.rt)->LevelGabAd = 3.7;
  int asked = rig.Logged(kCalled);
  std::vector<int> askedAt;
  for (int call = 1; call <= 9; ++call) {
    rig.ads->AdShowOnLevelJump(1);
    // A rise in the count since the previous call means that this call asked.
    if (rig.Logged(kCalled) > asked) askedAt.push_back(call);
    asked = rig.Logged(kCalled);
  }
  EXPECT_EQ(askedAt, (std::vector<int>{3, 6, 9}));
  EXPECT_EQ(rig.ads->LevelGabAd, 3);
  rig.ads->AdShowOnLevelJump(1);
  // The call with 1 moves the count to 1 of 3 and asks nothing. The call with 0 asks at once and
  // leaves the count alone, so there is one more request and the count is still 1.
  rig.ads->AdShowOnLevelJump(0);
  EXPECT_EQ(rig.Logged(kCalled), asked + 1);
  EXPECT_EQ(rig.ads->ShowAdsCount, 1);
}

TEST_F(Interstitials, DirectFirstOnALowDeviceWithNothingLoadedReportsNoFillWithoutTryingMediation) {
  Start(2048, {{"direct", {{"interstitial", {{"fill", false}}}}}}, true);
  rig->ads->ShowInterstitial();
  rig->Run(0.1);
  EXPECT_TRUE(Shows().empty());
  EXPECT_EQ(rig->Count("analytics", "interstitial_no_fill"), 1);
  EXPECT_EQ(rig->Logged("Code#001 interstitial_no_fill"), 1);
}

TEST_F(Interstitials, MediationFirstShowsAReadyMediationAdEvenWhileAnotherIsInProgress) {
  Start(6144, Json::object(), false);
  // Raised by hand to show that the mediation-first path does not look at it; the direct-first
  // fallback does.
  rig->ads->isInInterstitial = true;
  rig->ads->ShowInterstitial();
  rig->Run(0.1);
  EXPECT_EQ(Shows(), std::vector<std::string>{"mediation show interstitial"});
  EXPECT_EQ(rig->Logged("Code#001 mediation_filled"), 1);
  EXPECT_EQ(rig->Count("conversion", "ad_view"), 1);
  rig->Screen().Act(ads::ScreenAction::Click);
  EXPECT_EQ(rig->Count("conversion", "ad_clicked"), 1);
  rig->Screen().Act(ads::ScreenAction::Close);
  EXPECT_FALSE(rig->ads->isInInterstitial);
  EXPECT_EQ(rig->Logged("Regular interstitial closed"), 1);
  EXPECT_EQ(rig->AdCalls("mediation").back(), "mediation load interstitial") << "the next one is asked for at once";
}

TEST_F(Interstitials, DirectFirstWithDirectMissingFallsBackToMediationOnlyWhenNoneIsInProgress) {
  Start(6144, {{"direct", {{"interstitial", {{"fill", false}}}}}}, true);
  rig->ads->isInInterstitial = true;
  rig->ads->ShowInterstitial();
  rig->Run(0.1);
  // While the flag is up the request ends silently: no ad, and no no-fill event either. Lowering
  // it is the one change before the second try, which succeeds.
  EXPECT_TRUE(Shows().empty());
  EXPECT_EQ(rig->Count("analytics", "interstitial_no_fill"), 0);
  rig->ads->isInInterstitial = false;
  rig->ads->ShowInterstitial();
  rig->Run(0.1);
  EXPECT_EQ(Shows(), std::vector<std::string>{"mediation show interstitial"});
  // A mediation ad keeps the flag up until it closes, whereas a direct ad lowers it on opening.
  EXPECT_TRUE(rig->ads->isInInterstitial);
}

TEST_F(Interstitials, DirectFirstShowsTheDirectAdAndReportsIt) {
  Start(6144, Json::object(), true);
  rig->ads->ShowInterstitial();
  rig->Run(0.1);
  EXPECT_EQ(Shows(), std::vector<std::string>{"direct show interstitial"});
  EXPECT_EQ(rig->Count("analytics", "interstitial_direct_filled"), 1);
  EXPECT_FALSE(rig->ads->isInInterstitial) << "cleared when the ad opened";
  // Up while the ad is open, so that returning to the app from the ad does not bring an app-open
  // ad on top; closing lowers it.
  EXPECT_TRUE(rig->ads->backgroundFromAd);
  rig->Screen().Act(ads::ScreenAction::Close);
  EXPECT_FALSE(rig->ads->backgroundFromAd);
  rig->Run(1);
  EXPECT_TRUE(rig->ads->IsDirectInterstitialReady()) << "the close asked for the next one";
}

TEST_F(Interstitials, ADirectInterstitialThatFailsToDisplayBlocksNothingAfterIt) {
  // The ad loads normally and fails when it is asked to display, which is a different path from
  // having no fill.
  Start(6144, {{"direct", {{"interstitial", {{"show_fails", true}}}}}}, true);
  rig->ads->ShowInterstitial();
  rig->Run(1);
  // Both flags must come down on this path too. If this one stayed up, the fallback to mediation
  // below would be refused.
  EXPECT_FALSE(rig->ads->isInInterstitial);
  EXPECT_FALSE(rig->ads->backgroundFromAd);
  EXPECT_EQ(rig->Screen().Current(), nullptr);
  // The next request is served again (direct reloaded, mediation still there as a fallback).
  rig->rt.Get<ServiceHub>().Configure({{"direct", {{"interstitial", {{"fill", false}}}}}});
  // Drops the direct ad that was reloaded after the failure. With fill now off there is nothing
  // direct to show, so the request has to go to mediation.
  rig->ads->interstitial.reset();
  rig->ads->ShowInterstitial();
  rig->Run(0.1);
  // The first entry is the attempt that failed to display; it is recorded as a show all the same.
  EXPECT_EQ(Shows(), (std::vector<std::string>{"direct show interstitial", "mediation show interstitial"}));
}

TEST_F(Interstitials, MediationLoadFailuresRetryAfterTwoFourEightUpToSixtyFourSeconds) {
  AdRig rig(6144, {{"mediation", {{"interstitial", {{"fill", false}, {"error", "No fill here"}}}}}, {"direct", {{"init", "never"}}}});
  // Seven retries take 2 + 4 + 8 + 16 + 32 + 64 + 64 = 190 s of delay plus half a second for each
  // load, so 300 s holds them with room for start-up.
  rig.Run(300);
  std::vector<double> loads;
  for (const Json& r : rig.trace)
    if (r.value("type", "") == "ad" && r.value("sdk", "") == "mediation" && r.value("call", "") == "load" &&
        r.value("format", "") == "interstitial")
      loads.push_back(r.value("rt", 0.0));
  // Eight loads are needed for the seven gaps, as the loop reads up to loads[7].
  ASSERT_GE(loads.size(), 8u);
  const double want[] = {2, 4, 8, 16, 32, 64, 64};
  // A gap is the retry delay plus the 0.5 s a load takes to fail: 2.5 s for the first, 64.5 s for
  // both the sixth and the seventh, where the delay has reached its cap.
  for (size_t i = 0; i < 7; ++i) EXPECT_NEAR(loads[i + 1] - loads[i], 0.5 + want[i], 0.05) << "retry " << i + 1;
  // The counter goes up once for each failure and is not reset at the cap.
  EXPECT_EQ(rig.Logged("Regular interstitial failed: No fill here"), static_cast<int>(rig.ads->retryAttempt));
}

TEST_F(Interstitials, ThreeDirectFailuresRetryAfterTwoAndFourSecondsThenStop) {
  AdRig rig(2048, {{"direct", {{"interstitial", {{"fill", false}}}}}});
  // Long enough for a fourth load to appear if the retries went on after the third failure.
  rig.Run(60);
  std::vector<double> loads;
  for (const Json& r : rig.trace)
    if (r.value("type", "") == "ad" && r.value("call", "") == "load" && r.value("format", "") == "interstitial")
      loads.push_back(r.value("rt", 0.0));
  // The filter above does not look at the SDK, so a mediation interstitial load on this tier would
  // break this count as well.
  ASSERT_EQ(loads.size(), 3u);
  EXPECT_NEAR(loads[1] - loads[0], 2.5, 0.05);
  EXPECT_NEAR(loads[2] - loads[1], 4.5, 0.05);
  EXPECT_EQ(rig.Logged("Retrying Interstitial in 2 seconds..."), 1);
  EXPECT_EQ(rig.Logged("Retrying Interstitial in 4 seconds..."), 1);
  EXPECT_EQ(rig.Logged("Max retry attempts reached."), 1);
}

TEST_F(Interstitials, AMidLevelAdShowsItsPanelThenRaisesItsEventOnceWhenAnAdIsHandedOver) {
  Start(6144, Json::object(), false);
  GameObject* panel = rig->rt.CreateObject("MidPanel");
  panel->SetActive(false);
  GameObject* raised = rig->rt.CreateObject("Raised");
  raised->SetActive(false);
  rig->ads->midLevelAdPanel = panel;
  Action a;
  // The event switches this object on, so its active state records whether the event was raised.
  // It has to start inactive.
  a.target = raised;
  a.call = "GameObject.SetActive";
  a.arg = true;
  rig->ads->OnMidLevelAdPlayed.actions.push_back(a);
  rig->ads->isMidLevelInterstitalAd = true;
  rig->ads->ShowInterstitial();
  // The two runs bracket a wait of about three seconds: at 2.9 s just the panel is up, and by 3.1
  // s the ad and the event have followed.
  rig->Run(2.9);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_FALSE(raised->activeSelf());
  EXPECT_TRUE(Shows().empty());
  rig->Run(0.2);
  EXPECT_TRUE(raised->activeSelf());
  EXPECT_FALSE(rig->ads->isMidLevelInterstitalAd);
  EXPECT_TRUE(panel->activeSelf()) << "the panel stays";
  EXPECT_EQ(Shows().size(), 1u);
}

TEST_F(Interstitials, TwoRequestsInQuickSuccessionShowOneAdAndLeaveNothingStuck) {
  Start(6144, Json::object(), false);
  rig->ads->ShowInterstitial();
  // No frame runs between the two requests, so the first ad is not yet on screen when the second
  // arrives.
  rig->ads->ShowInterstitial();
  rig->Run(0.1);
  ASSERT_NE(rig->Screen().Current(), nullptr);
  rig->Screen().Act(ads::ScreenAction::Close);
  // Empty straight after one close, which shows that the second request left no other ad waiting
  // behind the first.
  EXPECT_EQ(rig->Screen().Current(), nullptr);
  EXPECT_FALSE(rig->ads->isInInterstitial);
  // Time for the load started by the close to finish.
  rig->Run(1);
  rig->ads->ShowInterstitial();
  rig->Run(0.1);
  EXPECT_NE(rig->Screen().Current(), nullptr) << "the next level's ad still shows";
}

}  // namespace
}  // namespace dovra

namespace dovra {
namespace {

TEST_F(Interstitials, TheCooldownGateWaitsTenSecondsBetweenAdsAndNeedsTheNetwork) {
  Start(6144, Json::object(), false);
  rig->ads->IsUsingCoolDownTimer = true;
  rig->ads->ResetTime();
  rig->ads->StartCoroutine(rig->ads->ShowInterstitialAds());
  // Checked without running a frame, because the coroutine runs up to its first wait inside
  // StartCoroutine.
  EXPECT_EQ(rig->Logged("Ad is on cooldown. Please wait."), 1);
  // Just past the ten-second wait, so from here the network is the one thing that can hold the
  // request back.
  rig->Run(10.1);
  rig->rt.Get<Device>().SetOnline(false);
  rig->ads->StartCoroutine(rig->ads->ShowInterstitialAds());
  EXPECT_EQ(rig->Logged(kCalled), 0);
  // The refused offline try does not restart the wait: once online, the same call goes through at
  // once.
  rig->rt.Get<Device>().SetOnline(true);
  rig->ads->StartCoroutine(rig->ads->ShowInterstitialAds());
  EXPECT_EQ(rig->Logged(kCalled), 1);
  // A request that gets through sets the timer back to zero and leaves it running, so the next one
  // has to wait again.
  EXPECT_FLOAT_EQ(rig->ads->timer, 0.0f);
  EXPECT_TRUE(rig->ads->Time_Active);
}

}  // namespace
}  // namespace dovra
