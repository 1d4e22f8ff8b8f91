#include "engine/reflect/type_registry.h"
#include "game/game_types.h"

namespace dovra {

void RegisterEnemyTypes(TypeRegistry& reg) { (void)reg; }

}  // namespace dovra
