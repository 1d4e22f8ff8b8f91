#include <stdexcept>

#include "sdk/insight/insight_sdk.h"

namespace dovra::insight {

nlohmann::ordered_json ImpressionRecord::ToJson() const {
  nlohmann::ordered_json props = nlohmann::ordered_json::object();
  for (const auto& [k, v] : customProperties) props[k] = v;
  nlohmann::ordered_json j;
  j["ad_platform"] = ad_platform;
  j["mediation_platform"] = mediation_platform;
  j["ad_id"] = ad_id;
  j["ad_type"] = ad_type;
  j["ad_ecpm"] = ad_ecpm;
  j["currency_type"] = currency_type;
  j["is_rendered"] = is_rendered;
  j["customProperties"] = props;
  return j;
}

LocalInsightConfig LocalInsightConfigFromJson(const Json& j) {
  LocalInsightConfig c;
  if (j.is_null()) return c;
  if (!j.is_object()) throw std::invalid_argument("services.insight expects an object");
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (it.key() != "init") throw std::invalid_argument("services.insight: unknown key \"" + it.key() + "\"");
    if (!it->is_string() || (*it != "ok" && *it != "never"))
      throw std::invalid_argument("services.insight.init expects \"ok\" or \"never\"");
    c.initializes = *it == "ok";
  }
  return c;
}

void LocalInsightSdk::Preinit(const std::string& appKey) { observer_("preinit", Json{{"key_set", !appKey.empty()}}); }

void LocalInsightSdk::Init(const std::string& appKey, const InsightConfig& config, const InsightRemoteConfig& remote) {
  if (!config_.initializes || appKey.empty()) return;
  initialized_ = true;
  observer_("init", Json{{"log", config.logEnabled},
                         {"debug", config.debug},
                         {"remote_config", {{"enabled", remote.enabled}, {"merge_type", remote.mergeType}}}});
}

void LocalInsightSdk::TrackAdImpression(const ImpressionRecord& record) {
  if (!initialized_) return;  // an SDK that never started sends nothing
  observer_("impression", Json::parse(record.ToJson().dump()));
}

}  // namespace dovra::insight
