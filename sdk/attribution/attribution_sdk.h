#pragma once
// The attribution SDK the game reports to: an instance per API key, the app store it is sold
// in, a connection renewed when the app comes back, named events and the revenue of each paid
// advertisement impression (given as the JSON text of a mediation-SDK impression). A phone
// build puts the vendor's SDK behind this interface; LocalAttributionSdk is the stand-in.
#include <functional>
#include <string>

#include "engine/reflect/codec.h"

namespace dovra::attribution {

enum class AppStore { GooglePlay };

class AttributionInstance {
 public:
  virtual ~AttributionInstance() = default;
  virtual void SetAppStore(AppStore store) = 0;
  virtual void Connect() = 0;
  virtual void TrackEvent(const std::string& name) = 0;
  virtual void TrackEvent(const std::string& name, const std::string& value) = 0;
  // One paid impression, as the JSON text of a mediation-SDK impression.
  virtual void TrackAdRevenue(const std::string& impressionJson) = 0;
};

class AttributionSdk {
 public:
  virtual ~AttributionSdk() = default;
  // The SDK's instance for the app's API key; null when the SDK cannot be had.
  virtual AttributionInstance* GetInstance(const std::string& apiKey) = 0;
};

// What the stand-in reports of each call: "init", "connect", "event" or "ad_revenue", with its
// payload (the event record or the impression text). The API key is never part of it.
using AttributionObserver = std::function<void(const std::string& call, const Json& payload)>;

struct LocalAttributionConfig {
  bool obtainable = true;  // "init": "never" gives no instance at all
};

// Reads services.attribution: {"init": "ok" | "never"}; throws std::invalid_argument naming the key.
LocalAttributionConfig LocalAttributionConfigFromJson(const Json& j);

class LocalAttributionSdk final : public AttributionSdk, private AttributionInstance {
 public:
  explicit LocalAttributionSdk(AttributionObserver observer) : observer_(std::move(observer)) {}
  void SetConfig(const LocalAttributionConfig& c) { config_ = c; }

  AttributionInstance* GetInstance(const std::string& apiKey) override;
  int connections() const { return connections_; }

 private:
  void SetAppStore(AppStore store) override;
  void Connect() override;
  void TrackEvent(const std::string& name) override;
  void TrackEvent(const std::string& name, const std::string& value) override;
  void TrackAdRevenue(const std::string& impressionJson) override;

  AttributionObserver observer_;
  LocalAttributionConfig config_;
  bool obtained_ = false;
  int connections_ = 0;
};

}  // namespace dovra::attribution
