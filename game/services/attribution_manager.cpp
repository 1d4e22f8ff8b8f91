/*
 * Connects the game to the attribution SDK and passes events and ad revenue to it. Awake claims
 * the shared slot and subscribes to app pause changes, Start obtains the SDK instance and
 * connects, and the tracking methods then send through that instance. Ready guards each send, so a
 * report made before the instance exists is dropped with a warning.
 */
#include "game/services/attribution_manager.h"

#include "engine/platform/device.h"
#include "engine/runtime/runtime.h"
#include "game/device/device_capability_manager.h"
#include "sdk/service_hub.h"

namespace dovra {

AttributionManager* AttributionManager::Instance(Runtime& rt) { return rt.GetStatics<Statics>().Instance.get(); }

void AttributionManager::Awake() {
  auto& s = rt().GetStatics<Statics>();
  if (s.Instance && s.Instance.get() != this) {
    // Returning here leaves registered_ false and pauseToken_ at -1, so Start and OnDestroy do
    // nothing for a duplicate beyond their checks.
    rt().Destroy(&gameObject());
    return;
  }
  s.Instance = this;
  registered_ = true;
  rt().DontDestroyOnLoad(&gameObject());
  // The callback captures this as a plain pointer, so OnDestroy must unsubscribe it. The null test
  // covers a resume that comes before InitAttribution has succeeded.
  pauseToken_ = rt().Get<Device>().onApplicationPause.Subscribe([this](Component*, const AppPauseArgs& a) {
    if (!a.paused && attribution_) attribution_->Connect();
  });
}

void AttributionManager::Start() {
  if (!registered_) return;
  DeviceCapabilityManager::Detect(rt());
  InitAttribution();
}

void AttributionManager::OnDestroy() {
  if (pauseToken_ >= 0) rt().Get<Device>().onApplicationPause.Unsubscribe(pauseToken_);
  pauseToken_ = -1;
  auto& s = rt().GetStatics<Statics>();
  if (s.Instance.get() == this) s.Instance.Reset();
}

void AttributionManager::InitAttribution() {
  // A second call after success does nothing; after a failed one initialized_ is still false, so
  // calling again retries.
  if (initialized_) return;
  attribution_ = rt().Get<ServiceHub>().attribution().GetInstance(attributionApiKey);
  if (!attribution_) {  // not reported as a success: reports wait for a later start
    rt().log().Warning("[Attribution] SDK Not Initialized Yet");
    return;
  }
  attribution_->SetAppStore(attribution::AppStore::GooglePlay);
  attribution_->Connect();
  initialized_ = true;
  rt().log().Info("[Attribution] Initialized Successfully");
}

bool AttributionManager::Ready() {
  if (attribution_) return true;
  rt().log().Warning("[Attribution] SDK Not Initialized Yet");
  return false;
}

void AttributionManager::TrackEvent(const std::string& eventName) {
  if (!Ready()) return;
  attribution_->TrackEvent(eventName);
  rt().log().Info("[Attribution] Event Sent: " + eventName);
}

void AttributionManager::TrackEvent(const std::string& eventName, const std::string& value) {
  if (!Ready()) return;
  attribution_->TrackEvent(eventName, value);
  rt().log().Info("[Attribution] Event Sent: " + eventName + " | Value: " + value);
}

std::string AttributionManager::Clean(const std::string& value) {
  std::string out;
  for (char c : value) {
    // One pass over the input keeps the backslash added before a quote from being doubled itself.
    if (c == '\\') out += "\\\\";
    else if (c == '"') out += "\\\"";
    else out += c;
  }
  return out;
}

std::string AttributionManager::MediationJson(const MediationImpression& a) {
  // The ordered variant writes members in insertion order, so the order of these assignments is
  // the order in the text.
  nlohmann::ordered_json j;
  j["revenue"] = a.revenue;
  j["ad_revenue_currency"] = "USD";
  j["network_name"] = a.networkName;
  j["ad_unit_id"] = a.adUnitIdentifier;
  j["format"] = a.adFormat;
  j["placement"] = a.placement;
  // The replace handler substitutes invalid UTF-8 in SDK-supplied names; the default handler would
  // throw.
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string AttributionManager::DirectJson(const DirectAdValue& v, const std::string& adUnitId, const std::string& adFormat,
                                           const std::string& networkName) {
  nlohmann::ordered_json j;
  // Micros become whole currency units: 2500 gives 0.0025.
  j["revenue"] = static_cast<double>(v.valueMicros) / 1000000.0;
  j["ad_revenue_currency"] = v.currencyCode.empty() ? std::string("USD") : v.currencyCode;
  j["network_name"] = networkName;
  j["ad_unit_id"] = adUnitId;
  j["format"] = adFormat;
  // Kept as an empty text so that both ad sources send the same six members.
  j["placement"] = "";
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void AttributionManager::TrackAdRevenue_Mediation(const MediationImpression* adInfo) {
  // The null test comes first, so a missing impression returns without the warning from Ready.
  if (!adInfo || !Ready()) return;
  const std::string json = MediationJson(*adInfo);
  attribution_->TrackAdRevenue(json);
  rt().log().Info("[Attribution] MEDIATION Revenue Sent: " + json);
}

void AttributionManager::TrackAdRevenue_Direct(const DirectAdValue* adValue, const std::string& adUnitId,
                                               const std::string& adFormat, const std::string& networkName) {
  if (!adValue || !Ready()) return;
  const std::string json = DirectJson(*adValue, adUnitId, adFormat, networkName);
  attribution_->TrackAdRevenue(json);
  rt().log().Info("[Attribution] Direct Revenue Sent: " + json);
}

}  // namespace dovra
