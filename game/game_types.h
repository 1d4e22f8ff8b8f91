#pragma once
// Registers every game component type with the runtime's type registry. Each subsystem
// registers its own types; RegisterGameTypes calls them in dependency order.
namespace dovra {
class TypeRegistry;
void RegisterGameTypes(TypeRegistry& reg);

void RegisterServiceTypes(TypeRegistry& reg);   // game/services
void RegisterDeviceTypes(TypeRegistry& reg);    // game/device
void RegisterAdsTypes(TypeRegistry& reg);       // game/ads
void RegisterWeaponTypes(TypeRegistry& reg);    // game/weapons
void RegisterEnemyTypes(TypeRegistry& reg);     // game/enemies
void RegisterDroneTypes(TypeRegistry& reg);     // game/drone
void RegisterLevelTypes(TypeRegistry& reg);     // game/level
void RegisterFreeModeTypes(TypeRegistry& reg);  // game/freemode
void RegisterMenuTypes(TypeRegistry& reg);      // game/menu
void RegisterHeliTypes(TypeRegistry& reg);      // game/heli
}  // namespace dovra
