#pragma once
// ObjectPoolManager: placed once in a gameplay scene (reached through WeaponSystem::Pool).
// Keeps every pooled object it created; a spawn revives the first idle copy of the same
// template, or creates a new copy and registers it.
#include <vector>

#include "engine/assets/assets.h"
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace dovra {

class GameObject;
class ObjectPool;

class ObjectPoolManager : public Component {
 public:
  // Every pool member created through this manager since the list was last replaced, in
  // creation order; destroyed ones stay (skipped).
  std::vector<Ref<ObjectPool>> usedObject;

  // Spawns from `obj` keeping the pooled object's own LifeTime; null before the manager's
  // creation step.
  GameObject* Instantiate(const TemplateRef& obj, const Vec3& position, const Quat& rotation);
  // The same with an explicit lifetime (seconds).
  GameObject* Instantiate(const TemplateRef& obj, const Vec3& position, const Quat& rotation, float lifeTime);
  // Forgets every pooled object (the objects stay as they are).
  void ClearPool();

  void Awake() override;
  void Start() override;

 private:
  bool hasList_ = false;  // the list exists (made on creation)
};

}  // namespace dovra
