/*
 * Creates weapon effects and projectiles, and reads the root rotation and tag straight from a
 * template's JSON without creating an object. Both spawn functions return null for an empty
 * template, then prefer the registered pool and fall back to the runtime.
 */
#include "game/weapons/weapon_spawn.h"

#include "engine/runtime/runtime.h"
#include "game/weapons/object_pool_manager.h"
#include "game/weapons/weapon_system.h"

namespace dovra {

GameObject* SpawnEffect(Runtime& rt, const TemplateRef& tmpl, const Vec3& position, const Quat& rotation,
                        float lifeTime) {
  if (!tmpl) return nullptr;
  // The pool receives the lifetime itself, so only the plain copy below needs a timed Destroy.
  if (ObjectPoolManager* pool = WeaponSystem::Pool(rt)) return pool->Instantiate(tmpl, position, rotation, lifeTime);
  GameObject* obj = rt.Instantiate(tmpl, position, rotation);
  if (obj) rt.Destroy(obj, lifeTime);
  return obj;
}

GameObject* SpawnProjectile(Runtime& rt, const TemplateRef& tmpl, const Vec3& position, const Quat& rotation) {
  if (!tmpl) return nullptr;
  if (ObjectPoolManager* pool = WeaponSystem::Pool(rt)) return pool->Instantiate(tmpl, position, rotation);
  return rt.Instantiate(tmpl, position, rotation);
}

Quat TemplateRotation(const TemplateRef& tmpl) {
  if (!tmpl) return Quat(1.0f, 0.0f, 0.0f, 0.0f);
  const auto& def = *tmpl.def;
  auto it = def.find("rotation");
  // A rotation of [0, 90] is rejected for its size and gives identity; [0, 90, 0] reaches the
  // conversion once each element proves numeric.
  if (it == def.end() || !it->is_array() || it->size() != 3) return Quat(1.0f, 0.0f, 0.0f, 0.0f);
  for (const auto& v : *it)
    if (!v.is_number()) return Quat(1.0f, 0.0f, 0.0f, 0.0f);
  return EulerToQuat(Vec3((*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()));
}

std::string TemplateTag(const TemplateRef& tmpl) {
  if (!tmpl) return "Untagged";
  const auto& def = *tmpl.def;
  auto it = def.find("tag");
  return it != def.end() && it->is_string() ? it->get<std::string>() : std::string("Untagged");
}

}  // namespace dovra
