#include <stdexcept>

#include "sdk/attribution/attribution_sdk.h"

namespace dovra::attribution {

LocalAttributionConfig LocalAttributionConfigFromJson(const Json& j) {
  LocalAttributionConfig c;
  if (j.is_null()) return c;
  if (!j.is_object()) throw std::invalid_argument("services.attribution expects an object");
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (it.key() != "init") throw std::invalid_argument("services.attribution: unknown key \"" + it.key() + "\"");
    if (!it->is_string() || (*it != "ok" && *it != "never"))
      throw std::invalid_argument("services.attribution.init expects \"ok\" or \"never\"");
    c.obtainable = *it == "ok";
  }
  return c;
}

AttributionInstance* LocalAttributionSdk::GetInstance(const std::string& apiKey) {
  if (!config_.obtainable || apiKey.empty()) return nullptr;
  obtained_ = true;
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

void LocalAttributionSdk::TrackAdRevenue(const std::string& impressionJson) { observer_("ad_revenue", impressionJson); }

}  // namespace dovra::attribution
