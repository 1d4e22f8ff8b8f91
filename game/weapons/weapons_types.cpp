#include "engine/reflect/type_registry.h"
#include "game/game_types.h"
#include "game/weapons/weapons_topics.h"

namespace dovra {

void RegisterWeaponTypes(TypeRegistry& reg) {
  // WeaponBase (launcher topic) before the movers that derive from it (pool topic), and
  // DamageBase (pool topic) before the damage dealers of the damage topic.
  RegisterWeaponLauncherTypes(reg);
  RegisterWeaponPoolTypes(reg);
  RegisterWeaponDamageTypes(reg);
}

}  // namespace dovra
