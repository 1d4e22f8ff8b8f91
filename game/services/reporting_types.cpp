/*
 * Registers the attribution, analytics, notification and conversion event components by name. The
 * two managers also expose their shared instance, while the other two have no instance lookup.
 */
#include "engine/reflect/type_registry.h"
#include "engine/runtime/runtime.h"
#include "game/services/android_notifications.h"
#include "game/services/attribution_manager.h"
#include "game/services/insight_manager.h"
#include "game/services/services_topics.h"

namespace dovra {

// AttributionManager, InsightManager, AndroidNotifications, ConversionEventTrack
void RegisterReportingTypes(TypeRegistry& reg) {
  using A = AttributionManager;
  // The cast selects the TrackEvent overload that takes a single string.
  reg.Add<A>("AttributionManager")
      .Secret("attributionApiKey", &A::attributionApiKey)
      .Property("initialized", &A::initialized)
      .Op("InitAttribution", &A::InitAttribution)
      .Op("TrackEvent", static_cast<void (A::*)(const std::string&)>(&A::TrackEvent))
      .Static("Instance", &A::Statics::Instance)
      .Instance([](Runtime& rt) -> Component* { return A::Instance(rt); });
  using I = InsightManager;
  // AppKey is registered with Secret instead of Field, like the attribution key above. InitSDK
  // reads AppKey and isDebug when it runs, so later changes to them need another call.
  reg.Add<I>("InsightManager")
      .Secret("AppKey", &I::AppKey)
      .Field("isDebug", &I::isDebug)
      .Op("InitSDK", &I::InitSDK)
      .Static("instance", &I::Statics::instance)
      .Instance([](Runtime& rt) -> Component* { return I::instance(rt); });
  reg.Add<AndroidNotifications>("AndroidNotifications").Op("RequestAuthorization", &AndroidNotifications::RequestAuthorization);
  reg.Add<ConversionEventTrack>("ConversionEventTrack");
}

}  // namespace dovra
