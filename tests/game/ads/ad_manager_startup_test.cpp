// The ad manager's start-up: device tiers, the staged loads of both SDKs and their faults.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/device/device_capability_manager.h"
#include "tests/game/ads/ad_rig.h"

namespace dovra {
namespace {

bool Has(const std::vector<std::string>& calls, const std::string& c) {
  return std::find(calls.begin(), calls.end(), c) != calls.end();
}

TEST(AdManagerStartup, TheDeviceTierDecidesTheFrameRateAndWhetherTheMediationSdkStarts) {
  struct Case {
    int ram;
    DevicePerformanceTier tier;
    int fps;
  } cases[] = {{3072, DevicePerformanceTier::Low2GB, 30},
               {3073, DevicePerformanceTier::Mid3GB, 45},
               {4096, DevicePerformanceTier::Mid3GB, 45},
               {4097, DevicePerformanceTier::High4GBPlus, 60}};
  for (const Case& c : cases) {
    AdRig rig(c.ram);
    rig.Run(10);
    const bool low = c.tier == DevicePerformanceTier::Low2GB;
    EXPECT_EQ(DeviceCapabilityManager::Tier(rig.rt), c.tier) << c.ram;
    EXPECT_EQ(rig.rt.Get<Device>().targetFrameRate(), c.fps) << c.ram;
    EXPECT_EQ(rig.ads->isLowRamDevice, low) << c.ram;
    EXPECT_EQ(rig.ads->isMediationSdkInitialized, !low) << c.ram;
    EXPECT_EQ(Has(rig.AdCalls("mediation"), "mediation initialize"), !low) << c.ram;
    EXPECT_TRUE(rig.ads->isDirectInitialized) << c.ram;
  }
}

TEST(AdManagerStartup, ALowDeviceAsksForTheDirectAppOpenAdFirstThenTheOtherFormatsOneToFourSecondsApart) {
  AdRig rig(2048);
  rig.Run(20);
  std::vector<std::string> loads;
  for (const std::string& c : rig.AdCalls("direct"))
    if (c.rfind("direct load ", 0) == 0) loads.push_back(c);
  ASSERT_GE(loads.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(loads.begin(), loads.begin() + 5),
            (std::vector<std::string>{"direct load app_open", "direct load banner", "direct load interstitial",
                                      "direct load rewarded", "direct load big_banner"}));
  const double appOpen = rig.At("direct", "load", "app_open");
  EXPECT_NEAR(rig.At("direct", "load", "banner") - appOpen, 1.0, 0.05);
  EXPECT_NEAR(rig.At("direct", "load", "interstitial") - appOpen, 3.0, 0.05);
  EXPECT_NEAR(rig.At("direct", "load", "rewarded") - appOpen, 6.0, 0.05);
  EXPECT_NEAR(rig.At("direct", "create", "big_banner") - appOpen, 10.0, 0.05);
  EXPECT_TRUE(rig.AdCalls("mediation").empty());
}

TEST(AdManagerStartup, ACapableDeviceStagesBothSdks) {
  AdRig rig(6144);
  rig.Run(10);
  const double direct = rig.At("direct", "initialize", "");
  const double ready = rig.At("direct", "initialized", "");
  EXPECT_NEAR(rig.At("mediation", "initialize", "") - direct, 2.0 / 60, 1e-3) << "two frames after the direct sequence starts";
  EXPECT_LT(rig.At("direct", "create", "banner"), 0) << "no adaptive banner unless direct comes first";
  EXPECT_NEAR(rig.At("direct", "load", "interstitial") - ready, 1.25, 0.05);
  EXPECT_NEAR(rig.At("direct", "load", "rewarded") - ready, 2.25, 0.05);
  EXPECT_NEAR(rig.At("direct", "create", "big_banner") - ready, 3.5, 0.05);
  EXPECT_NEAR(rig.At("direct", "load", "app_open") - ready, 5.5, 0.05);
  const double m = rig.At("mediation", "initialized", "");
  EXPECT_NEAR(rig.At("mediation", "load", "app_open") - m, 0.0, 1e-3);
  EXPECT_NEAR(rig.At("mediation", "create", "banner") - m, 0.1, 0.02);
  EXPECT_NEAR(rig.At("mediation", "create", "mrec") - m, 0.2, 0.02);
  EXPECT_NEAR(rig.At("mediation", "load", "interstitial") - m, 1.2, 0.02);
  EXPECT_NEAR(rig.At("mediation", "load", "rewarded") - m, 3.2, 0.02);
  EXPECT_EQ(rig.Logged("[AdManager] MediationSdk initialized."), 1);
  EXPECT_TRUE(rig.ads->IsInterstitalReady());
  EXPECT_TRUE(rig.ads->IsRewardedAdReady());
}

TEST(AdManagerStartup, ADirectSdkThatNeverStartsTimesOutAfterEightSecondsAndTheMediationSdkStillServes) {
  AdRig rig(6144, {{"direct", {{"init", "never"}}}});
  rig.Run(7);
  EXPECT_EQ(rig.Logged("[AdManager] Direct initialization timed out."), 0);
  rig.Run(3);
  EXPECT_EQ(rig.Logged("[AdManager] Direct initialization timed out."), 1);
  rig.Run(10);
  EXPECT_EQ(rig.AdCalls("direct"), std::vector<std::string>{"direct initialize"});
  EXPECT_FALSE(rig.ads->hasSubscribedAppStateEvents);
  EXPECT_TRUE(rig.ads->IsRewardedAdReady());
}

TEST(AdManagerStartup, WithoutTheServicesInitializerStartUpDoesNotWaitAndDirectFirstReadsFalse) {
  AdRig rig(6144, Json::object(), /*withCloud=*/false);
  rig.Run(1.0 / 60);
  EXPECT_EQ(rig.AdCalls("direct"), std::vector<std::string>{"direct initialize"});
  EXPECT_FALSE(rig.ads->IsDirectFirstSafe());
  EXPECT_EQ(rig.Logged("[AdManager] CloudInitializer.instance not ready yet, defaulting directFirst to false."), 1);
}

TEST(AdManagerStartup, WithTheDirectSdkSwitchedOffOnlyMediationAdsLoad) {
  AdRig rig(6144, Json::object(), false);
  rig.ads->adsEnabled = false;
  rig.Run(10);
  EXPECT_TRUE(rig.AdCalls("direct").empty());
  EXPECT_TRUE(rig.ads->isMediationSdkInitialized);
}

TEST(AdManagerStartup, TestModeUsesTheDirectSdksSampleIdentifiersAndALaterManagerDoesNotRegister) {
  AdRig rig;
  GameObject* o = rig.rt.CreateObject("LaterAds");
  o->SetActive(false);
  AdManagerMediation* later = o->AddComponent<AdManagerMediation>();
  later->directTestAds = true;
  o->SetActive(true);
  const direct::SampleIds ids = rig.rt.Get<ServiceHub>().directAds().TestIds();
  EXPECT_EQ(later->directIntertestialID, ids.Interstitial);
  EXPECT_EQ(later->directResumeIntertestialID, ids.Interstitial);
  EXPECT_EQ(later->directRewadedAdId, ids.Rewarded);
  EXPECT_EQ(later->DirectAdeptiveBanner_ID, ids.Banner);
  EXPECT_EQ(later->DirectBigBanner_ID, ids.Banner);
  EXPECT_EQ(later->DirectAppOpen_ID, ids.AppOpen);
  EXPECT_EQ(later->directAapID, ids.App);
  EXPECT_EQ(AdManagerMediation::Instance(rig.rt), rig.ads);
}

}  // namespace
}  // namespace dovra

namespace dovra {
namespace {

TEST(AdManagerStartup, TheManagersOwnFetchReadsItsKeysTruncatingNumbers) {
  AdRig rig(6144, {{"cloud", {{"values", {{"revive_time", "90"}, {"mid_level_inter_network", 2.7},
                                          {"limited_time_panel_level", 4}, {"pause_ad", true},
                                          {"show_timeup_panel", false}, {"mid_level_ad", true}}}}}});
  rig.Run(1);
  EXPECT_EQ(rig.ads->secondsToGive, 60);
  EXPECT_TRUE(rig.ads->extraTimeEnabled);
  rig.ads->FetchRemoteConfig();
  rig.Run(1);
  EXPECT_EQ(rig.ads->secondsToGive, 90);
  EXPECT_EQ(rig.ads->GetMediationPriority(), 2);
  EXPECT_EQ(rig.ads->buyEverythingPanelTargetLevel_RC, 4);
  EXPECT_TRUE(rig.ads->canShowAdOnPause());
  EXPECT_FALSE(rig.ads->extraTimeEnabled);
  EXPECT_TRUE(rig.ads->showMidLevelAd);
}

}  // namespace
}  // namespace dovra
