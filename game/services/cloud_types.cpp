#include "engine/reflect/type_registry.h"
#include "game/services/services_topics.h"

namespace dovra {

// CloudInitializer, CloudEventsManager, RemoteLevelConfig
void RegisterCloudTypes(TypeRegistry& reg) { (void)reg; }

}  // namespace dovra
