/*
 * Registers DroneUpgrade in the type registry: the selected drone and level, the two record tables
 * and the effective values computed from them. GetDronePower is registered as an operation, so the
 * values can be recomputed by name.
 */
#include "engine/reflect/type_registry.h"
#include "engine/runtime/runtime.h"
#include "game/menu/drone_record_upgrade.h"
#include "game/menu/menu_topics.h"

namespace dovra {

// DroneData, DronePower, DroneUpgration (records, reflected through their Reflect members) and
// DroneUpgrade
void RegisterDroneRecordTypes(TypeRegistry& reg) {
  // DronePowerData has no entry of its own; GetDronePower reaches it after choosing the two
  // records and checking their indices.
  reg.Add<DroneUpgrade>("DroneUpgrade")
      .Field("DronePowerLevel", &DroneUpgrade::DronePowerLevel)
      .Field("CurDroneIndex", &DroneUpgrade::CurDroneIndex)
      .Field("DronesPower", &DroneUpgrade::DronesPower)
      .Field("DronesUpgration", &DroneUpgrade::DronesUpgration)
      .Field("MiniGunFireRate", &DroneUpgrade::MiniGunFireRate)
      .Field("BombFireRate", &DroneUpgrade::BombFireRate)
      .Field("RocketFireRate", &DroneUpgrade::RocketFireRate)
      .Field("MiniGunDamage", &DroneUpgrade::MiniGunDamage)
      .Field("BombDamage", &DroneUpgrade::BombDamage)
      .Field("RocketDamage", &DroneUpgrade::RocketDamage)
      .Field("Rocketspeed", &DroneUpgrade::Rocketspeed)
      .Op("GetDronePower", &DroneUpgrade::GetDronePower)
      .Static("Instance", &DroneUpgrade::Statics::Instance)
      .Instance([](Runtime& rt) -> Component* { return DroneUpgrade::Instance(rt); });
}

}  // namespace dovra
