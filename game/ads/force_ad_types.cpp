/*
 * Describes the forced-ad timer to the type registry, exposing its settings, its panel and text
 * references and its running state by name, along with the current instance.
 */
#include "engine/reflect/type_registry.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/text.h"
#include "game/ads/ads_topics.h"
#include "game/ads/force_ad_manager.h"

namespace dovra {

// ForceAdManager
void RegisterForceAdTypes(TypeRegistry& reg) {
  using F = ForceAdManager;
  // The state flags are registered as well as the settings, so isGameStarted can be set by name
  // without a start event.
  reg.Add<F>("ForceAdManager")
      .Field("adInterval", &F::adInterval)
      .Field("warningPanel", &F::warningPanel)
      .Field("countdownText", &F::countdownText)
      .Field("timer", &F::timer)
      .Field("stopTimer", &F::stopTimer)
      .Field("isAdScheduled", &F::isAdScheduled)
      .Field("isGameStarted", &F::isGameStarted)
      .Field("forcedAds", &F::forcedAds)
      .Static("Instance", &F::Statics::Instance)
      .Instance([](Runtime& rt) -> Component* { return F::Instance(rt); });
}

}  // namespace dovra
