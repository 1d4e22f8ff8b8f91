#pragma once
// Spawning what weapons fire and leave behind (muzzle flashes, projectiles, shells, hit
// effects): through the scene's object pool when the weapon-system registry has one, else by
// plain creation (destroyed after its lifetime when one is given).
#include <string>

#include "engine/assets/assets.h"
#include "engine/core/math.h"

namespace dovra {

class GameObject;
class Runtime;

// Spawns `tmpl` for `lifeTime` seconds of game time.
GameObject* SpawnEffect(Runtime& rt, const TemplateRef& tmpl, const Vec3& position, const Quat& rotation,
                        float lifeTime);
// Spawns `tmpl` with the lifetime of its own pool member (a plain copy is not destroyed here:
// its mover or damage member ends it).
GameObject* SpawnProjectile(Runtime& rt, const TemplateRef& tmpl, const Vec3& position, const Quat& rotation);

// The rotation written in the template's root ("rotation", Euler degrees), identity without.
Quat TemplateRotation(const TemplateRef& tmpl);
// The tag of the template's root object ("Untagged" without one).
std::string TemplateTag(const TemplateRef& tmpl);

}  // namespace dovra
