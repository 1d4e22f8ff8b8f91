#pragma once
// DamagePack: one hit, the argument of the "ApplyDamage" message that projectiles, blasts and
// hit-scan shots send to what they strike.
#include <cstdint>

#include "engine/scene/game_object.h"
#include "engine/scene/ref.h"

namespace dovra {

// The name of the message carrying a DamagePack (GameObject::SendMessage).
inline constexpr const char* kApplyDamageMessage = "ApplyDamage";

struct DamagePack {
  int32_t Damage = 0;     // hit points to remove (negative heals)
  Ref<GameObject> Owner;  // credited with the hit; may be empty
};

}  // namespace dovra
