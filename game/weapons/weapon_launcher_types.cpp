#include "engine/reflect/type_registry.h"
#include "game/weapons/weapons_topics.h"

namespace dovra {

// WeaponBase, WeaponLauncher, WeaponController, WeaponSystem, FinderPool, TargetCollector, camera effects
void RegisterWeaponLauncherTypes(TypeRegistry& reg) { (void)reg; }

}  // namespace dovra
