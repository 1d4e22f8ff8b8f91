/*
 * Gathers the ads subsystem's registration functions behind one call that passes the same registry
 * to each.
 */
#include "engine/reflect/type_registry.h"
#include "game/game_types.h"
#include "game/ads/ads_topics.h"

namespace dovra {

void RegisterAdsTypes(TypeRegistry& reg) {
  RegisterAdManagerTypes(reg);
  RegisterForceAdTypes(reg);
  RegisterBannerTypes(reg);
}

}  // namespace dovra
