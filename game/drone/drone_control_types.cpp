#include "engine/reflect/type_registry.h"
#include "game/drone/drone_topics.h"

namespace dovra {

// Controller_UI_Handler
void RegisterDroneControlTypes(TypeRegistry& reg) { (void)reg; }

}  // namespace dovra
