#include "engine/reflect/type_registry.h"
#include "game/ads/ads_topics.h"

namespace dovra {

// AdManagerMediation
void RegisterAdManagerTypes(TypeRegistry& reg) { (void)reg; }

}  // namespace dovra
