#pragma once
// DroneUpgrade: combines, when a gameplay scene is created, the selected drone's base weapon
// values with its upgrade level into the effective fire intervals, damage and rocket speed
// that launchers, projectiles and explosions read.
#include <cstdint>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "game/menu/drone_records.h"

namespace dovra {

class Runtime;

class DroneUpgrade : public Component {
 public:
  struct Statics {
    Ref<DroneUpgrade> Instance;  // the registered component of the current scene
  };
  static DroneUpgrade* Instance(Runtime& rt);

  int32_t DronePowerLevel = 0;  // upgrade level of the selected drone
  int32_t CurDroneIndex = 0;    // selected drone
  std::vector<DronePower> DronesPower;          // one per drone
  std::vector<DroneUpgration> DronesUpgration;  // one per upgrade level
  float MiniGunFireRate = 0.0f;  // effective intervals, seconds
  float BombFireRate = 0.0f;
  float RocketFireRate = 0.0f;
  int32_t MiniGunDamage = 0;     // effective damage and rocket speed
  int32_t BombDamage = 0;
  int32_t RocketDamage = 0;
  int32_t Rocketspeed = 0;

  // Reads "DroneIndex" and "UpgrationLevel" + index and, when both are valid indices of the
  // records, computes the effective values; otherwise leaves them as they are.
  void GetDronePower();
  // Effective values from one base record and one level record.
  void DronePowerData(const DronePower& Drone, const DroneUpgration& DroneUpgrade);

  void Awake() override;
};

}  // namespace dovra
