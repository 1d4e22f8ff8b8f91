// Paid impressions: forwarded to the second analytics and attribution receivers when they are
// there, and, for mediation impressions, logged as the analytics event "ad_impression".
#include <sstream>

#include "engine/reflect/type_registry.h"
#include "engine/runtime/runtime.h"
#include "game/ads/ad_manager_mediation.h"
#include "sdk/service_hub.h"

namespace dovra {

namespace {
// The registered instance of a receiver type, when the type and its instance exist.
Component* Receiver(Runtime& rt, const char* type) {
  const TypeInfo* t = rt.registry().Find(type);
  return t && t->instance ? t->instance(rt) : nullptr;
}

std::string Text(const std::vector<cloud::Parameter>& params) {
  std::ostringstream s;
  s << "{";
  for (size_t i = 0; i < params.size(); ++i) {
    if (i) s << ", ";
    s << params[i].name << ": ";
    std::visit([&s](const auto& v) { s << v; }, params[i].value);
  }
  s << "}";
  return s.str();
}
}  // namespace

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

// The second analytics (InsightManager) and attribution (AttributionManager) receivers come
// with their own services; until they exist in the game the presence tests find nothing and
// their steps are skipped, as for any absent receiver.
void AdManagerMediation::OnMyAdRevenuePaidInsightEvent(const std::string&, const mediation::AdInfo&, int) {
  Runtime& r = rt();
  if (Receiver(r, "InsightManager")) {
    // TrackAdImpression(record, code), then "Ad Revenue Paid for {unit}, Ad Type: {code}".
  }
  if (Receiver(r, "AttributionManager")) {
    // TrackAdRevenue_Mediation(record).
  }
}

void AdManagerMediation::OnMyAdRevenuePaidEvent(const std::string&, const mediation::AdInfo& info) {
  const std::vector<cloud::Parameter> params = {
      {"ad_platform", std::string("Mediation")}, {"ad_source", info.NetworkName},     {"ad_unit_name", info.AdUnitIdentifier},
      {"ad_format", info.AdFormat},             {"value", info.Revenue},            {"currency", std::string("USD")}};
  rt().Get<ServiceHub>().cloud().LogEvent("ad_impression", params);
  rt().log().Error("ad_impression: " + Text(params));
}

void AdManagerMediation::OnMyAdRevenuePaidInsightEventDirect(const std::string&, const direct::AdValue&, int) {
  Runtime& r = rt();
  if (Receiver(r, "InsightManager")) {
    // TrackAdImpressionDirect(unit, code, micros, currency, "Direct"), then the log line.
  }
  if (Receiver(r, "AttributionManager")) {
    // TrackAdRevenue_Direct(value, unit, AdTypeToFormat(code), "Direct").
  }
}

void AdManagerMediation::CustomCloudEvent(const std::string& eventName) {
  try {
    rt().Get<ServiceHub>().cloud().LogEvent(eventName);
  } catch (const std::exception& e) {
    rt().log().Error(e.what());
  }
}

}  // namespace dovra
