#pragma once
// DamageBase: what every damage dealer shares (projectiles, hit-scan shots, chain spreaders):
// the hit effect per drone, whom the damage is credited to, the damage amount, and the tags it
// is meant to hit and never damages. The launcher fills Owner and the tags when it fires.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace dovra {

class GameObject;
class ObjectPool;

class DamageBase : public Component {
 public:
  std::vector<TemplateRef> Effect;  // hit effect per drone index (entries may be empty)
  Ref<GameObject> Owner;            // credited with the damage
  int32_t Damage = 20;
  Ref<ObjectPool> objectPool;
  std::vector<std::string> TargetTag{"Enemy"};
  std::vector<std::string> IgnoreTag;

  // True when the tag of `obj` equals no entry of IgnoreTag (an empty object passes).
  bool DoDamageCheck(const GameObject* obj) const;
  // This object's collider stops touching `owner`'s collider and every collider among the
  // active objects of Owner's own tree (Owner and its descendants).
  void IgnoreSelf(GameObject* owner);
};

}  // namespace dovra
