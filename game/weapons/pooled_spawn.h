#pragma once
// Spawning the objects that damage receivers, enemies and effects leave behind (wrecks, enemy
// bullets, hit effects, part explosions, explosions at the end of a shot): through the scene's
// object pool, keeping the template's own lifetime, when the weapon-system registry has a pool
// manager and the template carries a pool member; otherwise created directly at the requested
// pose. A direct copy is ended by its own components, or, with `endDirectCopy`, destroyed after
// the lifetime written in the template's pool member (effects that nothing else would remove).
#include "engine/assets/assets.h"
#include "engine/core/math.h"

namespace dovra {

class GameObject;
class Runtime;

// True when the template's root object lists an "ObjectPool" component (cached per template).
bool TemplateHasPoolMember(Runtime& rt, const TemplateRef& tmpl);
// The "LifeTime" field of that pool member in seconds; 0 without one.
float TemplatePoolLifeTime(Runtime& rt, const TemplateRef& tmpl);

// Spawns `tmpl` for `lifeTime` seconds: through the pool with that lifetime when there is a
// pool manager and the template carries a pool member, else created and destroyed after it.
GameObject* SpawnPooledForLifeTime(Runtime& rt, const TemplateRef& tmpl, const Vec3& position, const Quat& rotation,
                                   float lifeTime);

// Spawns `tmpl` at a world pose as described above; null when `tmpl` is empty.
GameObject* SpawnPooledOrCreate(Runtime& rt, const TemplateRef& tmpl, const Vec3& position, const Quat& rotation,
                                bool endDirectCopy = false);

}  // namespace dovra
