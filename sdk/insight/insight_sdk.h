#pragma once
// The second analytics SDK: pre-initialized and initialized with the app's key, it receives one
// impression record per paid advertisement. A phone build puts the vendor's SDK behind this
// interface; LocalInsightSdk is the stand-in.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/reflect/codec.h"

namespace dovra::insight {

struct InsightConfig {
  bool logEnabled = false;
  bool debug = false;
  std::function<void(const std::string& attribution)> onAttribution;  // the SDK's attribution result
};

struct InsightRemoteConfig {
  bool enabled = false;
  int mergeType = 0;
};

// One paid impression. Custom properties keep their order.
struct ImpressionRecord {
  std::string ad_platform;
  std::string mediation_platform;
  std::string ad_id;
  int32_t ad_type = 0;
  double ad_ecpm = 0.0;
  std::string currency_type;
  bool is_rendered = true;
  std::vector<std::pair<std::string, Json>> customProperties;

  // Members in the SDK's order (ad_appid, never set, is left out).
  nlohmann::ordered_json ToJson() const;
};

class InsightSdk {
 public:
  virtual ~InsightSdk() = default;
  virtual void Preinit(const std::string& appKey) = 0;
  virtual void Init(const std::string& appKey, const InsightConfig& config, const InsightRemoteConfig& remote) = 0;
  virtual std::string DistinctId() const = 0;
  virtual void TrackAdImpression(const ImpressionRecord& record) = 0;
};

// "preinit", "init" or "impression" with its payload; the app key is never part of it.
using InsightObserver = std::function<void(const std::string& call, const Json& payload)>;

struct LocalInsightConfig {
  bool initializes = true;  // "init": "never" leaves the SDK uninitialized (impressions are dropped)
};

// Reads services.insight: {"init": "ok" | "never"}; throws std::invalid_argument naming the key.
LocalInsightConfig LocalInsightConfigFromJson(const Json& j);

class LocalInsightSdk final : public InsightSdk {
 public:
  explicit LocalInsightSdk(InsightObserver observer) : observer_(std::move(observer)) {}
  void SetConfig(const LocalInsightConfig& c) { config_ = c; }

  void Preinit(const std::string& appKey) override;
  void Init(const std::string& appKey, const InsightConfig& config, const InsightRemoteConfig& remote) override;
  std::string DistinctId() const override { return initialized_ ? "local-distinct-id" : ""; }
  void TrackAdImpression(const ImpressionRecord& record) override;
  bool initialized() const { return initialized_; }

 private:
  InsightObserver observer_;
  LocalInsightConfig config_;
  bool initialized_ = false;
};

}  // namespace dovra::insight
