/*
 * Hands each attribution call to the observer as a call name and a JSON payload, with one object
 * serving as both the SDK and its instance.
 */
#include "sdk/attribution/attribution_sdk.h"
#include "sdk/init_setting.h"

namespace dovra::attribution {

LocalAttributionConfig LocalAttributionConfigFromJson(const Json& j) {
  LocalAttributionConfig c;
  c.obtainable = ReadInitSetting(j, "services.attribution");
  return c;
}

AttributionInstance* LocalAttributionSdk::GetInstance(const std::string& apiKey) {
  if (!config_.obtainable || apiKey.empty()) return nullptr;
  obtained_ = true;
  // Any non-empty key gets this same object, which the caller must not delete.
  return this;
}

void LocalAttributionSdk::SetAppStore(AppStore store) {
  observer_("init", Json{{"store", store == AppStore::GooglePlay ? "GooglePlay" : "unknown"}});
}

void LocalAttributionSdk::Connect() {
  ++connections_;
  observer_("connect", Json::object());
}

void LocalAttributionSdk::TrackEvent(const std::string& name) { observer_("event", Json{{"name", name}}); }

void LocalAttributionSdk::TrackEvent(const std::string& name, const std::string& value) {
  observer_("event", Json{{"name", name}, {"value", value}});
}

// The impression text is passed on as one string value, not parsed.
void LocalAttributionSdk::TrackAdRevenue(const std::string& impressionJson) { observer_("ad_revenue", impressionJson); }

}  // namespace dovra::attribution
