// Paid impressions: the "ad_impression" event for mediation impressions only.
#include <gtest/gtest.h>

#include "game/services/attribution_manager.h"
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

TEST(AdRevenue, APaidMediationBannerWithoutTheReceiversIsStillLoggedAsAnAdImpressionWithItsSixParameters) {
  AdRig rig(6144, {{"mediation", {{"banner", {{"network", "BannerNet"}, {"revenue", 0.004}}}}}}, /*withCloud=*/false);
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
  for (const Json& r : rig.trace) EXPECT_NE(r.value("type", ""), "insight") << "no receiver is there";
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

namespace dovra {
namespace {

std::vector<Json> Records(const AdRig& rig, const std::string& type, const std::string& call) {
  std::vector<Json> out;
  for (const Json& r : rig.trace)
    if (r.value("type", "") == type && r.value("call", "") == call) out.push_back(r);
  return out;
}

TEST(AdRevenue, ADirectInterstitialImpressionReachesBothReceiversUnchanged) {
  AdRig rig(6144, {{"direct", {{"interstitial", {{"revenue_micros", 1500}, {"currency", "EUR"}}}}}});
  rig.Run(12);
  CloudInitializer::instance(rig.rt)->IsShowDirectFirst = true;
  rig.ads->ShowInterstitial();
  rig.Run(0.1);
  const auto attribution = Records(rig, "attribution", "ad_revenue");
  const auto insight = Records(rig, "insight", "impression");
  ASSERT_EQ(attribution.size(), 1u);
  ASSERT_EQ(insight.size(), 1u);
  // 1 500 micros, as each receiver writes it.
  const Json a = Json::parse(attribution[0]["payload"].get<std::string>());
  EXPECT_EQ(a["format"], "Interstitial");
  EXPECT_EQ(a["network_name"], "Direct");
  EXPECT_EQ(a["ad_unit_id"], "dovra-direct-interstitial");
  EXPECT_EQ(a["ad_revenue_currency"], "EUR");
  EXPECT_DOUBLE_EQ(a["revenue"].get<double>(), 0.0015);
  const Json& i = insight[0]["payload"];
  EXPECT_EQ(i["ad_type"], 3);
  EXPECT_DOUBLE_EQ(i["ad_ecpm"].get<double>(), 1.5);
  EXPECT_EQ(i["currency_type"], "EUR");
  EXPECT_EQ(i["ad_platform"], "Direct");
  EXPECT_EQ(rig.Logged("Ad Revenue Paid for dovra-direct-interstitial, Ad Type: 3"), 1);
  EXPECT_TRUE(Impressions(rig).empty());
}

TEST(AdRevenue, AMediationImpressionGoesToTheReceiversThenToAnalytics) {
  AdRig rig(6144);
  rig.Run(12);
  rig.ads->ShowInterstitial();
  rig.Run(0.1);
  EXPECT_EQ(Records(rig, "insight", "impression").size(), 1u);
  EXPECT_EQ(Records(rig, "attribution", "ad_revenue").size(), 1u);
  EXPECT_EQ(Impressions(rig).size(), 1u);
  size_t insightAt = 0, eventAt = 0;
  for (size_t k = 0; k < rig.trace.size(); ++k) {
    if (rig.trace[k].value("type", "") == "insight" && rig.trace[k].value("call", "") == "impression") insightAt = k;
    if (rig.trace[k].value("name", "") == "ad_impression") eventAt = k;
  }
  EXPECT_LT(insightAt, eventAt);
}

}  // namespace
}  // namespace dovra

namespace dovra {
namespace {

int Count(const AdRig& rig, const std::string& type, const std::string& call) {
  return static_cast<int>(Records(rig, type, call).size());
}

TEST(AdRevenue, ReportingSdksThatNeverStartARefusedPermissionAndALeaveMidAdKeepTheGameGoingAndReportNothingTwice) {
  AdRig rig(6144, {{"attribution", {{"init", "never"}}}, {"insight", {{"init", "never"}}}});
  rig.Run(10);
  EXPECT_EQ(Count(rig, "permission", "request"), 1) << "not granted: asked once, never answered";
  EXPECT_EQ(rig.Logged("[Attribution] Initialized Successfully"), 0);
  const int warningsBefore = rig.Logged("[Attribution] SDK Not Initialized Yet");

  rig.ads->ShowInterstitial();
  rig.Run(0.1);
  ASSERT_EQ(rig.ads->adOnScreen(), "interstitial");
  rig.rt.Get<Device>().SetAppPaused(true);  // the player leaves while the ad is up
  rig.Run(0.5);
  rig.rt.Get<Device>().SetAppPaused(false);
  rig.Run(0.1);
  ASSERT_TRUE(rig.ads->StandInAd("close"));
  rig.Run(1);

  EXPECT_EQ(Impressions(rig).size(), 1u) << "the analytics event still goes out, once";
  EXPECT_EQ(rig.Logged("[Attribution] SDK Not Initialized Yet"), warningsBefore + 1) << "dropped with the warning";
  EXPECT_EQ(Count(rig, "attribution", "ad_revenue"), 0);
  EXPECT_EQ(Count(rig, "insight", "impression"), 0);
  EXPECT_EQ(rig.Screen().Current(), nullptr) << "no app-open ad after the manager's own ad";
  EXPECT_FALSE(rig.ads->isInInterstitial);
  EXPECT_FALSE(rig.ads->backgroundFromAd);

  // The attribution SDK becomes available later: the dropped report is not sent then.
  rig.rt.Get<ServiceHub>().Configure({{"attribution", {{"init", "ok"}}}});
  AttributionManager::Instance(rig.rt)->InitAttribution();
  rig.Run(1);
  EXPECT_EQ(Count(rig, "attribution", "ad_revenue"), 0);
  EXPECT_EQ(rig.ads->interstitialRequests, 1);
}

}  // namespace
}  // namespace dovra
