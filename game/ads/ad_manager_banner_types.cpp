/*
 * Registers DirectBigBannner under its name, with its static instance field and a function that
 * finds the instance for a Runtime.
 */
#include "engine/reflect/type_registry.h"
#include "engine/runtime/runtime.h"
#include "game/ads/ads_topics.h"
#include "game/ads/direct_big_bannner.h"

namespace dovra {

// DirectBigBannner
void RegisterBannerTypes(TypeRegistry& reg) {
  using D = DirectBigBannner;
  reg.Add<D>("DirectBigBannner")
      .Static("instance", &D::Statics::instance)
      .Instance([](Runtime& rt) -> Component* { return D::instance(rt); });
}

}  // namespace dovra
