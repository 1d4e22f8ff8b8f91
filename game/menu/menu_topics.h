#pragma once
// Registration of the menu subsystem, one function per topic file.
namespace dovra {
class TypeRegistry;
void RegisterSoundTypes(TypeRegistry& reg);  // SoundManager
void RegisterMainMenuTypes(TypeRegistry& reg);  // MainMenuHandler
void RegisterDroneRecordTypes(TypeRegistry& reg);  // DroneData, DronePower, DroneUpgration, DroneUpgrade
}  // namespace dovra
