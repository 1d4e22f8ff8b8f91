/*
 * Registers the services subsystem by running its two topic functions in turn.
 */
#include "engine/reflect/type_registry.h"
#include "game/game_types.h"
#include "game/services/services_topics.h"

namespace dovra {

void RegisterServiceTypes(TypeRegistry& reg) {
  RegisterCloudTypes(reg);
  RegisterReportingTypes(reg);
}

}  // namespace dovra
