#pragma once
// The outside services one runtime talks to, as a runtime module: rt.Get<ServiceHub>().
// It starts with the local stand-ins on their embedded defaults; a scenario's `services`
// object or the desktop game's --services file changes their behaviour. Every analytics and
// conversion event also goes to the runtime's trace.
#include <memory>

#include "engine/runtime/runtime.h"
#include "sdk/ads/local_ad_screen.h"
#include "sdk/ads/local_direct_sdk.h"
#include "sdk/ads/local_mediation_sdk.h"
#include "sdk/attribution/attribution_sdk.h"
#include "sdk/cloud/local_cloud_services.h"
#include "sdk/insight/insight_sdk.h"
#include "sdk/mediation/event_tracker.h"
#include "sdk/permission/permission_service.h"

namespace dovra {

class Device;

class ServiceHub {
 public:
  explicit ServiceHub(Runtime& rt);
  ~ServiceHub();

  cloud::CloudServices& cloud() { return *cloud_; }
  mediation::EventTracker& tracker() { return *tracker_; }
  cloud::LocalCloudServices& localCloud() { return *cloud_; }
  mediation::LocalEventTracker& localTracker() { return *tracker_; }
  attribution::AttributionSdk& attribution() { return *attribution_; }
  insight::InsightSdk& insight() { return *insight_; }
  permission::PermissionService& permissions() { return *permissions_; }
  attribution::LocalAttributionSdk& localAttribution() { return *attribution_; }
  insight::LocalInsightSdk& localInsight() { return *insight_; }
  permission::LocalPermissionService& localPermissions() { return *permissions_; }

  // The two ad SDKs and, for the stand-ins, the screen their full-screen ads are shown on.
  mediation::MediationSdk& mediationAds() { return *mediation_; }
  direct::DirectSdk& directAds() { return *direct_; }
  mediation::LocalMediationSdk& localMediationAds() { return *mediation_; }
  direct::LocalDirectSdk& localDirectAds() { return *direct_; }
  ads::LocalAdScreen& adScreen() { return adScreen_; }

  // Applies a `services` object: {"cloud": {...}, "mediation": {...}, "direct": {...},
  // "attribution": {...}, "insight": {...}}. An unknown service or bad settings throw
  // LoadError naming the key.
  void Configure(const Json& services);

 private:
  Runtime& rt_;
  std::unique_ptr<cloud::LocalCloudServices> cloud_;
  std::unique_ptr<mediation::LocalEventTracker> tracker_;
  std::unique_ptr<attribution::LocalAttributionSdk> attribution_;
  std::unique_ptr<insight::LocalInsightSdk> insight_;
  std::unique_ptr<permission::LocalPermissionService> permissions_;
  ads::LocalAdScreen adScreen_;
  std::unique_ptr<mediation::LocalMediationSdk> mediation_;
  std::unique_ptr<direct::LocalDirectSdk> direct_;
  Device* device_ = nullptr;
  int pauseToken_ = 0;
};

}  // namespace dovra
