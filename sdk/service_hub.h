#pragma once
// The outside services one runtime talks to, as a runtime module: rt.Get<ServiceHub>().
// It starts with the local stand-ins on their embedded defaults; a scenario's `services`
// object or the desktop game's --services file changes their behaviour. Every analytics and
// conversion event also goes to the runtime's trace.
#include <memory>

#include "engine/runtime/runtime.h"
#include "sdk/attribution/attribution_sdk.h"
#include "sdk/cloud/local_cloud_services.h"
#include "sdk/insight/insight_sdk.h"
#include "sdk/mediation/event_tracker.h"
#include "sdk/permission/permission_service.h"

namespace dovra {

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

  // Applies a `services` object: {"cloud": {...}, "attribution": {...}, "insight": {...}}.
  // Bad settings throw LoadError naming the key; a service without a stand-in here is ignored
  // with a warning.
  void Configure(const Json& services);

 private:
  Runtime& rt_;
  std::unique_ptr<cloud::LocalCloudServices> cloud_;
  std::unique_ptr<mediation::LocalEventTracker> tracker_;
  std::unique_ptr<attribution::LocalAttributionSdk> attribution_;
  std::unique_ptr<insight::LocalInsightSdk> insight_;
  std::unique_ptr<permission::LocalPermissionService> permissions_;
};

}  // namespace dovra
