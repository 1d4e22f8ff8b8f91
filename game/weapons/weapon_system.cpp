/*
 * Looks up the pool and finder in the runtime's shared statics; either result may be null.
 */
#include "game/weapons/weapon_system.h"

#include "engine/runtime/runtime.h"
#include "game/weapons/finder_pool.h"

namespace dovra {

ObjectPoolManager* WeaponSystem::Pool(Runtime& rt) { return rt.GetStatics<Statics>().Pool.get(); }
FinderPool* WeaponSystem::Finder(Runtime& rt) { return rt.GetStatics<Statics>().Finder.get(); }

}  // namespace dovra
