// Paid impressions: the "ad_impression" event for mediation impressions only.
#include <gtest/gtest.h>

#include "tests/game/ads/ad_rig.h"

namespace dovra {
namespace {

std::vector<Json> Impressions(const AdRig& rig) {
  std::vector<Json> out;
  for (const Json& r : rig.trace)
    if (r.value("type", "") == "analytics" && r.value("name", "") == "ad_impression") out.push_back(r);
  return out;
}

TEST(AdRevenue, AdTypesHaveTheirNames) {
  const std::pair<int, const char*> cases[] = {{1, "Rewarded"}, {2, "AppOpen"}, {3, "Interstitial"}, {5, "Banner"},
                                               {10, "MREC"},    {4, "Unknown"}, {0, "Unknown"}};
  for (const auto& [code, name] : cases) EXPECT_EQ(AdManagerMediation::AdTypeToFormat(code), name) << code;
}

TEST(AdRevenue, APaidMediationBannerIsLoggedAsAnAdImpressionWithItsSixParameters) {
  AdRig rig(6144, {{"mediation", {{"banner", {{"network", "BannerNet"}, {"revenue", 0.004}}}}}});
  rig.Run(6);
  mediation::MediationSdk& m = rig.rt.Get<ServiceHub>().mediationAds();
  m.ShowAdView(mediation::AdFormat::Banner, rig.ads->bannerAdUnitId);
  rig.Run(0.1);
  const auto imps = Impressions(rig);
  ASSERT_EQ(imps.size(), 1u);
  EXPECT_EQ(imps[0]["params"], (Json{{"ad_platform", "Mediation"}, {"ad_source", "BannerNet"},
                                      {"ad_unit_name", rig.ads->bannerAdUnitId}, {"ad_format", "BANNER"},
                                      {"value", 0.004}, {"currency", "USD"}}));
  EXPECT_EQ(rig.Logged("Banner ad Paid: " + rig.ads->bannerAdUnitId), 1);
}

TEST(AdRevenue, ARewardedImpressionOfAnotherUnitAndEveryDirectImpressionLogNoAdImpression) {
  AdRig rig(6144);
  rig.Run(12);
  mediation::MediationSdk& m = rig.rt.Get<ServiceHub>().mediationAds();
  m.LoadAd(mediation::AdFormat::Rewarded, "someone-elses-unit");
  rig.Run(1);
  m.ShowAd(mediation::AdFormat::Rewarded, "someone-elses-unit");
  rig.Run(0.1);
  EXPECT_TRUE(Impressions(rig).empty());
  rig.Screen().Act(ads::ScreenAction::Close);
  CloudInitializer::instance(rig.rt)->IsShowDirectFirst = true;
  rig.ads->ShowInterstitial();
  rig.Run(0.1);
  ASSERT_NE(rig.Screen().Current(), nullptr);
  EXPECT_EQ(rig.Screen().Current()->sdk, "direct");
  EXPECT_TRUE(Impressions(rig).empty());
  EXPECT_EQ(rig.Logged("Interstitial ad paid 2000 USD."), 1);
  rig.Screen().Act(ads::ScreenAction::Close);
  CloudInitializer::instance(rig.rt)->IsShowDirectFirst = false;
  rig.ads->ShowInterstitial();
  rig.Run(0.1);
  EXPECT_EQ(Impressions(rig).size(), 1u) << "the mediation interstitial";
}

}  // namespace
}  // namespace dovra
