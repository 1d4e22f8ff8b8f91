/*
 * Describes the ad manager to the type registry, so that its request counters, its interstitial
 * and banner calls and its current instance can be reached by name.
 */
#include "engine/reflect/type_registry.h"
#include "engine/runtime/runtime.h"
#include "game/ads/ad_manager_mediation.h"
#include "game/ads/ads_topics.h"

namespace dovra {

// AdManagerMediation
void RegisterAdManagerTypes(TypeRegistry& reg) {
  using A = AdManagerMediation;
  // Static exposes the stored handle, while the Instance function looks the live object up in the
  // given runtime. The strings are the lookup keys, so renaming one breaks whoever uses it.
  reg.Add<A>("AdManagerMediation")
      .Field("interstitialRequests", &A::interstitialRequests)
      .Field("levelJumpRequests", &A::levelJumpRequests)
      .Field("lastLevelJumpValue", &A::lastLevelJumpValue)
      .Field("bannerShowRequests", &A::bannerShowRequests)
      .Field("bannerHideRequests", &A::bannerHideRequests)
      .Field("rewardedRequests", &A::rewardedRequests)
      .Op("ShowInterstitial", &A::ShowInterstitial)
      .Op("AdShowOnLevelJump", &A::AdShowOnLevelJump)
      .Op("ShowBanner", &A::ShowBanner)
      .Op("HideBanner", &A::HideBanner)
      .Static("Instance", &A::Statics::Instance)
      .Instance([](Runtime& rt) -> Component* { return A::Instance(rt); });
}

}  // namespace dovra
