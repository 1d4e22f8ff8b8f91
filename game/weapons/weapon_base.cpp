/*
 * Compares an object's tag with each ignored tag exactly, so an empty list excludes nothing.
 */
#include "game/weapons/weapon_base.h"

#include <algorithm>

#include "engine/scene/game_object.h"

namespace dovra {

bool WeaponBase::DoDamageCheck(const GameObject* obj) const {
  if (!obj) return true;
  return std::none_of(IgnoreTag.begin(), IgnoreTag.end(), [&](const std::string& t) { return obj->tag == t; });
}

}  // namespace dovra
