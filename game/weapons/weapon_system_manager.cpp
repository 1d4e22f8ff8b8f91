/*
 * Looks up the pool manager and finder once in Awake and stores them for WeaponSystem's accessors.
 */
#include "game/weapons/weapon_system_manager.h"

#include "engine/runtime/runtime.h"
#include "game/weapons/finder_pool.h"
#include "game/weapons/object_pool_manager.h"
#include "game/weapons/weapon_system.h"

namespace dovra {

void WeaponSystemManager::Awake() {
  auto& s = rt().GetStatics<WeaponSystem::Statics>();
  s.Pool = rt().FindObjectOfType<ObjectPoolManager>(true);
  s.Finder = rt().FindObjectOfType<FinderPool>(true);
}

void WeaponSystemManager::OnDestroy() {
  auto& s = rt().GetStatics<WeaponSystem::Statics>();
  // Each reference is checked separately, because a scene may have a pool without a finder, or
  // neither.
  if (ObjectPoolManager* pool = s.Pool.get()) pool->ClearPool();
  if (FinderPool* finder = s.Finder.get()) finder->ClearTarget();
}

}  // namespace dovra
