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

  // Told by a member of the list when it returns, so that a spawn finds it without walking
  // the whole list.
  void Returned(ObjectPool& pool);

 private:
  // The members of one template: positions in `usedObject` of those returned (a min-heap,
  // so the earliest created idle copy comes first), and the template's root scale.
  struct Members {
    const void* def = nullptr;
    Vec3 scale{1.0f};
    std::vector<uint32_t> idle;
  };
  Members& MembersOf(const TemplateRef& obj);
  ObjectPool* TakeIdle(Members& m, const TemplateRef& obj);
  void ForgetList();

  bool hasList_ = false;  // the list exists (made on creation)
  std::vector<Members> members_;
  uint32_t listGeneration_ = 1;  // grows whenever the list is replaced
};

}  // namespace dovra
