/*
 * Ties the big banner to a component's enabled state by forwarding enable and disable to the ad
 * manager. Without an ad manager both only log.
 */
#include "game/ads/direct_big_bannner.h"

#include "engine/runtime/runtime.h"
#include "game/ads/ad_manager_mediation.h"

namespace dovra {

DirectBigBannner* DirectBigBannner::instance(Runtime& rt) { return rt.GetStatics<Statics>().instance.get(); }

// Overwrites unconditionally, so the component started last is the one instance() returns.
void DirectBigBannner::Start() { rt().GetStatics<Statics>().instance = this; }

void DirectBigBannner::OnEnable() {
  rt().log().Info("Show Big Banner AD with instance");
  if (AdManagerMediation* ads = AdManagerMediation::Instance(rt())) ads->ShowBigBanner(false);
}

void DirectBigBannner::OnDisable() {
  rt().log().Info("Hide Big Banner AD with instance");
  if (AdManagerMediation* ads = AdManagerMediation::Instance(rt())) ads->HideBigBanner();
}

}  // namespace dovra
