#include "engine/reflect/type_registry.h"
#include "game/game_types.h"
#include "game/menu/menu_topics.h"

namespace dovra {

// Registers the whole menu subsystem by calling each topic's function in turn; a new topic needs
// its call here.
void RegisterMenuTypes(TypeRegistry& reg) {
  RegisterSoundTypes(reg);
  RegisterMainMenuTypes(reg);
  RegisterDroneRecordTypes(reg);
  RegisterGarageTypes(reg);
  RegisterDailyRewardTypes(reg);
  RegisterRateUsTypes(reg);
  RegisterShowcaseTypes(reg);
}

}  // namespace dovra
