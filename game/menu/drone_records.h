#pragma once
// The records that describe the player's drones, set in the scenes: the garage's view of a
// drone (DroneData), the base weapon values of a drone (DronePower) and the change one upgrade
// level brings (DroneUpgration). Only selection, ownership and upgrade levels are stored.
#include <cstdint>

#include "engine/reflect/codec.h"
#include "engine/scene/ref.h"

namespace dovra {

class GameObject;

// One drone of the garage, in garage order (index i is drone i).
struct DroneData {
  float Damage = 0.0f;        // base fill of the damage bar, 0..1
  float Speed = 0.0f;         // base fill of the speed bar, 0..1
  float Armor = 0.0f;         // base fill of the armour bar, 0..1
  float Shield = 0.0f;        // base fill of the shield bar, 0..1
  float UpgradeValue = 0.0f;  // bonus added to every bar: 0.02 per upgrade level ("UpgradeValue" + i)
  int32_t UpgrationLevel = 0; // 0..4 ("UpgrationLevel" + i)
  Ref<GameObject> Drone;      // showcase model in the garage
  int32_t IsLocked = 0;       // "LockedDrone" + i: 1 = owned, 0 = not owned
  int32_t Price = 0;          // coins

  static void Reflect(RecordBuilder<DroneData>& b) {
    b.Field("Damage", &DroneData::Damage)
        .Field("Speed", &DroneData::Speed)
        .Field("Armor", &DroneData::Armor)
        .Field("Shield", &DroneData::Shield)
        .Field("UpgradeValue", &DroneData::UpgradeValue)
        .Field("UpgrationLevel", &DroneData::UpgrationLevel)
        .Field("Drone", &DroneData::Drone)
        .Field("IsLocked", &DroneData::IsLocked)
        .Field("Price", &DroneData::Price);
  }
};

// Base weapon values of one drone. Fire rates are seconds (a launcher fires at most once every
// twice its value).
struct DronePower {
  float MiniGunFireRate = 0.0f;
  float BombFireRate = 0.0f;
  float RocketFireRate = 0.0f;
  int32_t MiniGunDamage = 0;
  int32_t BombGunDamage = 0;
  int32_t RocketGunDamage = 0;
  int32_t Rocketspeed = 0;

  static void Reflect(RecordBuilder<DronePower>& b) {
    b.Field("MiniGunFireRate", &DronePower::MiniGunFireRate)
        .Field("BombFireRate", &DronePower::BombFireRate)
        .Field("RocketFireRate", &DronePower::RocketFireRate)
        .Field("MiniGunDamage", &DronePower::MiniGunDamage)
        .Field("BombGunDamage", &DronePower::BombGunDamage)
        .Field("RocketGunDamage", &DronePower::RocketGunDamage)
        .Field("Rocketspeed", &DronePower::Rocketspeed);
  }
};

// What one upgrade level changes (absolute for its level, not cumulative; level 0 is the
// unupgraded drone): seconds taken off the fire rates, damage and rocket speed added.
struct DroneUpgration {
  float MiniGunFireRateUpGrade = 0.0f;
  float BombFireRateUpGrade = 0.0f;
  float RocketFireRateUpGrade = 0.0f;
  int32_t MiniGunDamageUpGrade = 0;
  int32_t BombGunDamageUpGrade = 0;
  int32_t RocketGunDamageUpGrade = 0;
  int32_t RocketspeedUpGrade = 0;

  static void Reflect(RecordBuilder<DroneUpgration>& b) {
    b.Field("MiniGunFireRateUpGrade", &DroneUpgration::MiniGunFireRateUpGrade)
        .Field("BombFireRateUpGrade", &DroneUpgration::BombFireRateUpGrade)
        .Field("RocketFireRateUpGrade", &DroneUpgration::RocketFireRateUpGrade)
        .Field("MiniGunDamageUpGrade", &DroneUpgration::MiniGunDamageUpGrade)
        .Field("BombGunDamageUpGrade", &DroneUpgration::BombGunDamageUpGrade)
        .Field("RocketGunDamageUpGrade", &DroneUpgration::RocketGunDamageUpGrade)
        .Field("RocketspeedUpGrade", &DroneUpgration::RocketspeedUpGrade);
  }
};

}  // namespace dovra
