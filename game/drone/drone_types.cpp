/*
 * Registers the drone subsystem by handing one registry to each topic function.
 */
#include "engine/reflect/type_registry.h"
#include "game/game_types.h"
#include "game/drone/drone_topics.h"

namespace dovra {

void RegisterDroneTypes(TypeRegistry& reg) {
  RegisterDroneAimTypes(reg);
  RegisterDroneControlTypes(reg);
}

}  // namespace dovra
