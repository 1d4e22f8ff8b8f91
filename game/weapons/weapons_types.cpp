#include "engine/reflect/type_registry.h"
#include "game/game_types.h"
#include "game/weapons/weapons_topics.h"

namespace dovra {

void RegisterWeaponTypes(TypeRegistry& reg) {
  RegisterWeaponPoolTypes(reg);
  RegisterWeaponLauncherTypes(reg);
  RegisterWeaponDamageTypes(reg);
}

}  // namespace dovra
