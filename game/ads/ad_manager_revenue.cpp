// Paid impressions: forwarded to the second analytics and attribution receivers when they are
// there (an absent one is skipped), and, for mediation impressions, logged as the analytics
// event "ad_impression".
#include <sstream>

#include "engine/runtime/runtime.h"
#include "game/ads/ad_manager_mediation.h"
#include "game/services/ad_impression.h"
#include "game/services/attribution_manager.h"
#include "game/services/insight_manager.h"
#include "sdk/service_hub.h"

namespace dovra {

namespace {
// Passes paid-impression reports on to the receivers. A mediation impression has two independent
// routes, one to InsightManager and AttributionManager and one to the cloud event, while a direct
// impression has only the first. Both managers are looked up on each call and checked separately,
// so one being absent does not stop the other.
MediationImpression Impression(const mediation::AdInfo& info) {
  return MediationImpression{info.Revenue, info.NetworkName, info.AdUnitIdentifier, info.AdFormat, info.Placement};
}

std::string Text(const std::vector<cloud::Parameter>& params) {
  std::ostringstream s;
  s << "{";
  for (size_t i = 0; i < params.size(); ++i) {
    if (i) s << ", ";
    s << params[i].name << ": ";
    // The stream's default of six significant digits applies to floating-point values:
    // 0.0123456789 is logged as 0.0123457, while the event itself carries the unrounded number.
    std::visit([&s](const auto& v) { s << v; }, params[i].value);
  }
  s << "}";
  return s.str();
}
}  // namespace

// Takes a plain int, so a code outside the enum is possible: 5 gives "Banner", 4 gives "Unknown".
std::string AdManagerMediation::AdTypeToFormat(int adType) {
  switch (adType) {
    case kAdTypeRewarded: return "Rewarded";
    case kAdTypeAppOpen: return "AppOpen";
    case kAdTypeInterstitial: return "Interstitial";
    case kAdTypeBanner: return "Banner";
    case kAdTypeMrec: return "MREC";
    default: return "Unknown";
  }
}

void AdManagerMediation::OnMyAdRevenuePaidInsightEvent(const std::string& adUnitId, const mediation::AdInfo& info, int adType) {
  Runtime& r = rt();
  const MediationImpression record = Impression(info);
  if (InsightManager* insight = InsightManager::instance(r)) {
    insight->TrackAdImpression(record, adType);
    r.log().Error("Ad Revenue Paid for " + adUnitId + ", Ad Type: " + std::to_string(adType));
  }
  // The pointer is to a local record, so it is valid only during this call.
  if (AttributionManager* attribution = AttributionManager::Instance(r)) attribution->TrackAdRevenue_Mediation(&record);
}

void AdManagerMediation::OnMyAdRevenuePaidEvent(const std::string&, const mediation::AdInfo& info) {
  // The unit name comes from info, not from the ignored first argument, and the revenue is sent
  // unconverted under a fixed currency.
  const std::vector<cloud::Parameter> params = {
      {"ad_platform", std::string("Mediation")}, {"ad_source", info.NetworkName},     {"ad_unit_name", info.AdUnitIdentifier},
      {"ad_format", info.AdFormat},             {"value", info.Revenue},            {"currency", std::string("USD")}};
  rt().Get<ServiceHub>().cloud().LogEvent("ad_impression", params);
  rt().log().Error("ad_impression: " + Text(params));
}

void AdManagerMediation::OnMyAdRevenuePaidInsightEventDirect(const std::string& adUnitId, const direct::AdValue& value, int adType) {
  Runtime& r = rt();
  if (InsightManager* insight = InsightManager::instance(r)) {
    // The cast changes only the type: a Value of 1500 goes on as 1500.0, with no unit conversion
    // here.
    insight->TrackAdImpressionDirect(adUnitId, adType, static_cast<double>(value.Value), value.CurrencyCode, "Direct");
    r.log().Info("Ad Revenue Paid for " + adUnitId + ", Ad Type: " + std::to_string(adType));
  }
  if (AttributionManager* attribution = AttributionManager::Instance(r)) {
    const DirectAdValue paid{value.Value, value.CurrencyCode};
    attribution->TrackAdRevenue_Direct(&paid, adUnitId, AdTypeToFormat(adType), "Direct");
  }
}

void AdManagerMediation::CustomCloudEvent(const std::string& eventName) {
  // A failure derived from std::exception is logged and dropped, so the caller carries on without
  // the event.
  try {
    rt().Get<ServiceHub>().cloud().LogEvent(eventName);
  } catch (const std::exception& e) {
    rt().log().Error(e.what());
  }
}

}  // namespace dovra
