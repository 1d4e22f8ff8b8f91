#pragma once
// WeaponBase: what launchers and guided projectiles share: whom they credit with the damage
// they deal, the target a guided projectile flies at, the tags they are meant to hit and the
// tags they never damage, and the spinning part that turns after each shot.
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace dovra {

class ObjectPool;

class WeaponBase : public Component {
 public:
  Ref<GameObject> Owner;     // credited as owner of what the weapon fires
  Ref<GameObject> Target;    // handed to a guided projectile
  Ref<ObjectPool> objectPool;  // the pool member of this object, when it is pooled
  std::vector<std::string> TargetTag{"Enemy"};  // tags the weapon is meant to hit
  std::vector<std::string> IgnoreTag;           // tags never damaged
  bool PhysicsProjectile = false;  // projectiles are physics bodies launched by a force
  Vec3 TorqueSpeedAxis{0.0f};      // degrees per second about each local axis, per shot
  Ref<GameObject> TorqueObject;    // a part that spins after each shot (a rotating barrel)

  // True when the tag of `obj` equals no entry of IgnoreTag (an empty object passes).
  bool DoDamageCheck(const GameObject* obj) const;
};

}  // namespace dovra
