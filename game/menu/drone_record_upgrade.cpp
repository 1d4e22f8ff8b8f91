/*
 * Turns the stored drone selection and its upgrade level into effective weapon values, once on
 * Awake and again whenever GetDronePower is called.
 */
#include "game/menu/drone_record_upgrade.h"

#include "engine/runtime/runtime.h"
#include "game/level/pref_keys.h"

namespace dovra {

DroneUpgrade* DroneUpgrade::Instance(Runtime& rt) { return rt.GetStatics<Statics>().Instance.get(); }

void DroneUpgrade::Awake() {
  auto& s = rt().GetStatics<Statics>();
  // The first component to wake stays registered; a later one still computes its own values.
  if (!s.Instance) s.Instance = this;
  GetDronePower();
}

void DroneUpgrade::GetDronePower() {
  PrefStore& p = rt().prefs();
  CurDroneIndex = p.GetInt(prefs::kDroneIndex, 0);
  DronePowerLevel = p.GetInt(prefs::UpgrationLevelKey(CurDroneIndex), 0);
  // The sign is tested before the cast, since a negative index would become a huge size_t.
  const bool droneOk = CurDroneIndex >= 0 && static_cast<size_t>(CurDroneIndex) < DronesPower.size();
  const bool levelOk = DronePowerLevel >= 0 && static_cast<size_t>(DronePowerLevel) < DronesUpgration.size();
  if (droneOk && levelOk) DronePowerData(DronesPower[CurDroneIndex], DronesUpgration[DronePowerLevel]);
}

void DroneUpgrade::DronePowerData(const DronePower& Drone, const DroneUpgration& DroneUpgrade) {
  // Rates are intervals, so an upgrade subtracts: 0.5 s less 0.1 s fires every 0.4 s. Damage and
  // rocket speed are added to.
  MiniGunFireRate = Drone.MiniGunFireRate - DroneUpgrade.MiniGunFireRateUpGrade;
  BombFireRate = Drone.BombFireRate - DroneUpgrade.BombFireRateUpGrade;
  RocketFireRate = Drone.RocketFireRate - DroneUpgrade.RocketFireRateUpGrade;
  MiniGunDamage = Drone.MiniGunDamage + DroneUpgrade.MiniGunDamageUpGrade;
  BombDamage = Drone.BombGunDamage + DroneUpgrade.BombGunDamageUpGrade;
  RocketDamage = Drone.RocketGunDamage + DroneUpgrade.RocketGunDamageUpGrade;
  Rocketspeed = Drone.Rocketspeed + DroneUpgrade.RocketspeedUpGrade;
}

}  // namespace dovra
