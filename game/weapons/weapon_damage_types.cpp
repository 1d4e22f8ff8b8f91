#include "engine/reflect/type_registry.h"
#include "game/weapons/weapons_topics.h"

namespace dovra {

// DamageManager, StaticDestroyObject, FireBullet, TankHUD, MouseLock, Explosion, ExplosionObject, RayShoot, ChainDamage
void RegisterWeaponDamageTypes(TypeRegistry& reg) { (void)reg; }

}  // namespace dovra
