/*
 * Decides for each spawn between the scene's pool and a direct copy. The spawn functions learn
 * about the template from InfoOf, which scans its components once and keeps the result in the
 * runtime's statics. The pooled route needs both a pool manager and a pool member; on the direct
 * route any timed end has to be arranged here.
 */
#include "game/weapons/pooled_spawn.h"

#include <unordered_map>

#include "engine/runtime/runtime.h"
#include "game/weapons/object_pool_manager.h"
#include "game/weapons/weapon_system.h"

namespace dovra {

namespace {
struct PoolMemberInfo {
  bool present = false;
  float lifeTime = 0.0f;
};
struct PoolMemberCache {
  // Keyed by the definition's address, so references that share a definition share one entry.
  std::unordered_map<const nlohmann::json*, PoolMemberInfo> byTemplate;
};

// Needs a non-empty tmpl, since the definition is dereferenced; the callers test that first.
const PoolMemberInfo& InfoOf(Runtime& rt, const TemplateRef& tmpl) {
  auto& cache = rt.GetStatics<PoolMemberCache>().byTemplate;
  const nlohmann::json* def = tmpl.def.get();
  if (auto it = cache.find(def); it != cache.end()) return it->second;
  PoolMemberInfo info;
  if (auto comps = def->find("components"); comps != def->end() && comps->is_array())
    for (const auto& c : *comps) {
      if (!c.is_object() || c.value("type", std::string()) != "ObjectPool") continue;
      info.present = true;
      // The scan does not stop at a match, so with several pool members the last numeric LifeTime
      // counts.
      if (auto f = c.find("fields"); f != c.end() && f->is_object())
        if (auto lt = f->find("LifeTime"); lt != f->end() && lt->is_number()) info.lifeTime = lt->get<float>();
    }
  // unordered_map keeps its elements in place when it grows, so the reference survives later
  // insertions.
  return cache.emplace(def, info).first->second;
}
}  // namespace

bool TemplateHasPoolMember(Runtime& rt, const TemplateRef& tmpl) { return tmpl && InfoOf(rt, tmpl).present; }

float TemplatePoolLifeTime(Runtime& rt, const TemplateRef& tmpl) { return tmpl ? InfoOf(rt, tmpl).lifeTime : 0.0f; }

GameObject* SpawnPooledForLifeTime(Runtime& rt, const TemplateRef& tmpl, const Vec3& position, const Quat& rotation,
                                   float lifeTime) {
  if (!tmpl) return nullptr;
  if (ObjectPoolManager* pool = WeaponSystem::Pool(rt); pool && InfoOf(rt, tmpl).present)
    return pool->Instantiate(tmpl, position, rotation, lifeTime);
  GameObject* obj = rt.Instantiate(tmpl, position, rotation);
  if (obj) rt.Destroy(obj, lifeTime);
  return obj;
}

GameObject* SpawnPooledOrCreate(Runtime& rt, const TemplateRef& tmpl, const Vec3& position, const Quat& rotation,
                                bool endDirectCopy) {
  if (!tmpl) return nullptr;
  const PoolMemberInfo& info = InfoOf(rt, tmpl);
  if (ObjectPoolManager* pool = WeaponSystem::Pool(rt); pool && info.present)
    return pool->Instantiate(tmpl, position, rotation);
  GameObject* obj = rt.Instantiate(tmpl, position, rotation);
  // A LifeTime of 3 ends the copy after 3 s; 0 leaves it alone.
  if (obj && endDirectCopy && info.lifeTime > 0.0f) rt.Destroy(obj, info.lifeTime);
  return obj;
}

}  // namespace dovra
