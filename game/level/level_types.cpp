/*
 * Registers the level subsystem by running its spine, content and banner topic functions in turn.
 */
#include "engine/reflect/type_registry.h"
#include "game/game_types.h"
#include "game/level/level_topics.h"

namespace dovra {

void RegisterLevelTypes(TypeRegistry& reg) {
  RegisterLevelSpineTypes(reg);
  RegisterLevelContentTypes(reg);
  RegisterLevelBannerTypes(reg);
}

}  // namespace dovra
