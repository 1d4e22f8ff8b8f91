#include "engine/reflect/type_registry.h"
#include "game/menu/menu_topics.h"

namespace dovra {

// DroneData, DronePower, DroneUpgration, DroneUpgrade
void RegisterDroneRecordTypes(TypeRegistry& reg) { (void)reg; }

}  // namespace dovra
