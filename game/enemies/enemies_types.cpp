/*
 * Single entry point that registers both groups of enemies types in one call.
 */
#include "engine/reflect/type_registry.h"
#include "game/game_types.h"
#include "game/enemies/enemies_topics.h"

namespace dovra {

void RegisterEnemyTypes(TypeRegistry& reg) {
  RegisterEnemyActorTypes(reg);
  RegisterFriendlyTypes(reg);
}

}  // namespace dovra
