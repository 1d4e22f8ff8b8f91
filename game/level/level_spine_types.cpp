#include "engine/reflect/type_registry.h"
#include "game/level/level_topics.h"

namespace dovra {

// GameManager
void RegisterLevelSpineTypes(TypeRegistry& reg) { (void)reg; }

}  // namespace dovra
