#pragma once
// The selected drone's damage for a kind of weapon, when the remote upgrade switch is on: what
// the drone's projectiles (handed over by their launcher) and its explosions deal.
#include <cstdint>
#include <optional>

#include "game/weapons/weapon_type.h"

namespace dovra {

class Runtime;

// The drone's effective damage for `type` (DroneUpgrade), or none when the upgrade switch is off,
// the services or the scene's DroneUpgrade are missing: the weapon then keeps its own value.
std::optional<int32_t> DroneDamage(Runtime& rt, WeaponType type);

}  // namespace dovra
