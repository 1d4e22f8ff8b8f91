#include "game/weapons/object_pool_manager.h"

#include "engine/runtime/runtime.h"
#include "game/weapons/object_pool.h"
#include "game/weapons/template_root.h"

namespace dovra {
namespace {

// The local scale written in the template's root ("scale"), one without.
Vec3 TemplateScale(const TemplateRef& tmpl) {
  const auto& def = *tmpl.def;
  auto it = def.find("scale");
  if (it == def.end() || !it->is_array() || it->size() != 3) return Vec3(1.0f);
  for (const auto& v : *it)
    if (!v.is_number()) return Vec3(1.0f);
  return Vec3((*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>());
}

// Templates are the content cache's shared definitions: one per file.
bool SameTemplate(const TemplateRef& a, const TemplateRef& b) { return a.def && a.def == b.def; }

}  // namespace

void ObjectPoolManager::Awake() {
  if (!hasList_) usedObject.clear();
  hasList_ = true;
}

void ObjectPoolManager::Start() {
  // A new list: what registered between creation and start is forgotten.
  usedObject = {};
  hasList_ = true;
}

void ObjectPoolManager::ClearPool() {
  usedObject = {};
  hasList_ = true;
}

GameObject* ObjectPoolManager::Instantiate(const TemplateRef& obj, const Vec3& position, const Quat& rotation) {
  return Instantiate(obj, position, rotation, -1.0f);
}

GameObject* ObjectPoolManager::Instantiate(const TemplateRef& obj, const Vec3& position, const Quat& rotation,
                                           float lifeTime) {
  if (!hasList_ || !obj) return nullptr;
  for (auto& ref : usedObject) {
    ObjectPool* pool = ref.get();
    if (!pool || pool->Active || !SameTemplate(pool->Template, obj)) continue;
    pool->OnSpawn(position, TemplateScale(obj), rotation, obj, lifeTime);
    return &pool->gameObject();
  }
  GameObject* copy = rt().Instantiate(obj, position, TemplateRotation(obj));
  if (!copy) return nullptr;
  if (ObjectPool* pool = copy->GetComponent<ObjectPool>()) {
    pool->OnSpawn(position, copy->transform().localScale, rotation, obj, lifeTime);
    usedObject.emplace_back(pool);
  }
  return copy;
}

}  // namespace dovra
