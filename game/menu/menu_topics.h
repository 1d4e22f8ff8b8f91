#pragma once
// Registration of the menu subsystem, one function per topic file.
namespace dovra {
class TypeRegistry;
void RegisterSoundTypes(TypeRegistry& reg);  // SoundManager
void RegisterMainMenuTypes(TypeRegistry& reg);  // LoadingSplash, MainMenuHandler
void RegisterDroneRecordTypes(TypeRegistry& reg);  // DroneData, DronePower, DroneUpgration, DroneUpgrade
void RegisterGarageTypes(TypeRegistry& reg);  // DroneGarageHandler, NewDroneUnlock
void RegisterDailyRewardTypes(TypeRegistry& reg);  // DailyRewardManager
void RegisterRateUsTypes(TypeRegistry& reg);  // Rate_Us
void RegisterShowcaseTypes(TypeRegistry& reg);  // CameraOrbit, ObjectRotator, AutoDirection
}  // namespace dovra
