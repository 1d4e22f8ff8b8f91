/*
 * Creates pooled copies and revives idle ones. A new copy is appended to usedObject and remembers
 * its position; when it returns, that position goes into its template's heap, from which TakeIdle
 * serves a later spawn. Positions stay valid because the list is only appended to until ForgetList
 * replaces it, and the generation number then tells old members from new ones.
 */
#include "game/weapons/object_pool_manager.h"

#include <algorithm>
#include <functional>

#include "engine/runtime/runtime.h"
#include "game/weapons/object_pool.h"
#include "game/weapons/template_root.h"

namespace dovra {
namespace {

// The local scale written in the template's root ("scale"), one without.
Vec3 TemplateScale(const TemplateRef& tmpl) {
  const auto& def = *tmpl.def;
  auto it = def.find("scale");
  // A missing or malformed scale counts as 1 on all axes.
  if (it == def.end() || !it->is_array() || it->size() != 3) return Vec3(1.0f);
  for (const auto& v : *it)
    if (!v.is_number()) return Vec3(1.0f);
  return Vec3((*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>());
}

// Templates are the content cache's shared definitions: one per file.
bool SameTemplate(const TemplateRef& a, const TemplateRef& b) { return a.def && a.def == b.def; }

}  // namespace

void ObjectPoolManager::Awake() {
  if (!hasList_) ForgetList();
  hasList_ = true;
}

void ObjectPoolManager::Start() {
  // A new list: what registered between creation and start is forgotten.
  ForgetList();
  hasList_ = true;
}

void ObjectPoolManager::ClearPool() {
  ForgetList();
  hasList_ = true;
}

void ObjectPoolManager::ForgetList() {
  usedObject = {};
  members_.clear();
  // Members of the old list keep their old number, so Returned ignores them.
  ++listGeneration_;
}

ObjectPoolManager::Members& ObjectPoolManager::MembersOf(const TemplateRef& obj) {
  for (Members& m : members_)
    if (m.def == obj.def.get()) return m;
  // Growing members_ can move its entries, so a reference from an earlier call must not be used
  // after this one.
  Members& m = members_.emplace_back();
  m.def = obj.def.get();
  m.scale = TemplateScale(obj);
  return m;
}

void ObjectPoolManager::Returned(ObjectPool& pool) {
  // queuedIdle_ keeps a repeated return from queuing the same position twice.
  if (pool.managerGeneration_ != listGeneration_ || pool.queuedIdle_ || pool.managerIndex_ >= usedObject.size() ||
      usedObject[pool.managerIndex_].get() != &pool || !pool.Template)
    return;
  Members& m = MembersOf(pool.Template);
  m.idle.push_back(pool.managerIndex_);
  // With std::greater the lowest position is on top: of 7, 2 and 5, the next spawn gets 2.
  std::push_heap(m.idle.begin(), m.idle.end(), std::greater<>());
  pool.queuedIdle_ = true;
}

ObjectPool* ObjectPoolManager::TakeIdle(Members& m, const TemplateRef& obj) {
  while (!m.idle.empty()) {
    std::pop_heap(m.idle.begin(), m.idle.end(), std::greater<>());
    const uint32_t i = m.idle.back();
    m.idle.pop_back();
    ObjectPool* pool = i < usedObject.size() ? usedObject[i].get() : nullptr;
    if (!pool) continue;
    // The entry has left the heap, so the flag is cleared even if the object proves unusable;
    // otherwise its next return would be ignored.
    pool->queuedIdle_ = false;
    if (!pool->Active && SameTemplate(pool->Template, obj)) return pool;
  }
  // One that went idle without telling (a list filled by hand): the first in the list.
  for (auto& ref : usedObject) {
    ObjectPool* pool = ref.get();
    if (pool && !pool->Active && SameTemplate(pool->Template, obj)) return pool;
  }
  return nullptr;
}

GameObject* ObjectPoolManager::Instantiate(const TemplateRef& obj, const Vec3& position, const Quat& rotation) {
  return Instantiate(obj, position, rotation, -1.0f);
}

GameObject* ObjectPoolManager::Instantiate(const TemplateRef& obj, const Vec3& position, const Quat& rotation,
                                           float lifeTime) {
  if (!hasList_ || !obj) return nullptr;
  Members& m = MembersOf(obj);
  if (ObjectPool* pool = TakeIdle(m, obj)) {
    pool->OnSpawn(position, m.scale, rotation, obj, lifeTime);
    return &pool->gameObject();
  }
  // The copy starts with the template's rotation and OnSpawn applies the requested one, so a copy
  // without a pool member keeps the template's and is not registered.
  GameObject* copy = rt().Instantiate(obj, position, TemplateRotation(obj));
  if (!copy) return nullptr;
  if (ObjectPool* pool = copy->GetComponent<ObjectPool>()) {
    pool->manager_ = this;
    // Read before the append, so it is the position this copy is about to take, 0 for the first.
    pool->managerIndex_ = static_cast<uint32_t>(usedObject.size());
    pool->managerGeneration_ = listGeneration_;
    pool->queuedIdle_ = false;
    usedObject.emplace_back(pool);
    pool->OnSpawn(position, copy->transform().localScale(), rotation, obj, lifeTime);
  }
  return copy;
}

}  // namespace dovra
