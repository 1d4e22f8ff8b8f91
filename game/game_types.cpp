/*
 * Fills one registry by passing it to each subsystem in turn, starting with services and ending
 * with helicopters.
 */
#include "game/game_types.h"

namespace dovra {

void RegisterGameTypes(TypeRegistry& reg) {
  RegisterServiceTypes(reg);
  RegisterDeviceTypes(reg);
  RegisterAdsTypes(reg);
  RegisterWeaponTypes(reg);
  RegisterEnemyTypes(reg);
  RegisterDroneTypes(reg);
  RegisterLevelTypes(reg);
  RegisterFreeModeTypes(reg);
  RegisterMenuTypes(reg);
  RegisterHeliTypes(reg);
}

}  // namespace dovra
