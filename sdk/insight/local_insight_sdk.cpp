/*
 * Records the calls made to the analytics SDK by passing each accepted one to the observer as a
 * JSON payload. Init must succeed before impressions get through; Preinit only reports and changes
 * no state.
 */
#include "sdk/init_setting.h"
#include "sdk/insight/insight_sdk.h"

namespace dovra::insight {

nlohmann::ordered_json ImpressionRecord::ToJson() const {
  nlohmann::ordered_json props = nlohmann::ordered_json::object();
  // Assigning by key means a repeated property keeps its first position but takes its last value.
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
  c.initializes = ReadInitSetting(j, "services.insight");
  return c;
}

void LocalInsightSdk::Preinit(const std::string& appKey) { observer_("preinit", Json{{"key_set", !appKey.empty()}}); }

void LocalInsightSdk::Init(const std::string& appKey, const InsightConfig& config, const InsightRemoteConfig& remote) {
  // With "never" configured or an empty key nothing is reported and initialized_ is left as it
  // was.
  if (!config_.initializes || appKey.empty()) return;
  initialized_ = true;
  observer_("init", Json{{"log", config.logEnabled},
                         {"debug", config.debug},
                         {"remote_config", {{"enabled", remote.enabled}, {"merge_type", remote.mergeType}}}});
}

void LocalInsightSdk::TrackAdImpression(const ImpressionRecord& record) {
  if (!initialized_) return;  // an SDK that never started sends nothing
  // The round trip through text converts the ordered JSON into the Json type the observer takes. A
  // NaN or infinite ad_ecpm arrives as null, because JSON text has no form for it.
  observer_("impression", Json::parse(record.ToJson().dump()));
}

}  // namespace dovra::insight
