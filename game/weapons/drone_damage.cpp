/*
 * Reads the current value from DroneUpgrade on each call once the CloudInitializer switch allows
 * it; nothing is cached here, so a caller wanting a fixed amount must store it.
 */
#include "game/weapons/drone_damage.h"

#include "game/menu/drone_record_upgrade.h"
#include "game/services/cloud_initializer.h"

namespace dovra {

std::optional<int32_t> DroneDamage(Runtime& rt, WeaponType type) {
  CloudInitializer* cloud = CloudInitializer::instance(rt);
  DroneUpgrade* upgrade = DroneUpgrade::Instance(rt);
  if (!cloud || !cloud->IsUpgrationShown || !upgrade) return std::nullopt;
  switch (type) {
    case WeaponType::MiniGun: return upgrade->MiniGunDamage;
    case WeaponType::Bomb: return upgrade->BombDamage;
    case WeaponType::Rocket: return upgrade->RocketDamage;
  }
  return std::nullopt;
}

}  // namespace dovra
