#pragma once
// Bullet's heap blocks. Bullet allocates small blocks as bodies enter the world (broadphase
// proxies and tree nodes), for contact algorithms and for arrays it empties every step. A
// pooled projectile enters the world every time it is fired, so these blocks are recycled
// through per-size free lists (shared by all worlds, guarded by a lock) instead of going back
// to the system heap: in a sustained battle Bullet takes no new memory. Installed once per
// process before the first Bullet object is made.
#include <cstdint>

namespace dovra {

void InstallBulletMemory();
// Blocks taken from the system heap for Bullet so far (recycled blocks are not counted).
uint64_t BulletHeapAllocations();

}  // namespace dovra
