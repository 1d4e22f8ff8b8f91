#include "engine/reflect/type_registry.h"
#include "game/weapons/weapons_topics.h"

namespace dovra {

// ObjectPool, ObjectPoolManager, DamageBase, Damage, MoverBullet, MoverMissile
void RegisterWeaponPoolTypes(TypeRegistry& reg) { (void)reg; }

}  // namespace dovra
