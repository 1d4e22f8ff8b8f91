#include "engine/reflect/type_registry.h"
#include "game/game_types.h"

namespace dovra {

void RegisterDeviceTypes(TypeRegistry& reg) { (void)reg; }

}  // namespace dovra
