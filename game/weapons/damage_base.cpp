#include "game/weapons/damage_base.h"

#include <algorithm>

#include "engine/physics/collider.h"
#include "engine/physics/scene_physics.h"
#include "engine/runtime/runtime.h"

namespace dovra {

bool DamageBase::DoDamageCheck(const GameObject* obj) const {
  if (!obj) return true;
  return std::none_of(IgnoreTag.begin(), IgnoreTag.end(), [&](const std::string& t) { return obj->tag == t; });
}

void DamageBase::IgnoreSelf(GameObject* owner) {
  Collider* self = GetComponent<Collider>();
  if (!self || !owner) return;
  ScenePhysics& physics = rt().Get<ScenePhysics>();
  if (Collider* other = owner->GetComponent<Collider>()) physics.IgnoreCollision(self, other);
  if (GameObject* o = Owner.get()) {
    // The owner's own tree, not the root above it: the player's drone sits under
    // Levels_Manager beside the level's enemies, and ignoring that whole tree would let every
    // shot pass through them. (For an owner that is a root object the two are the same.)
    // Reused between shots: a launcher hands over several projectiles every second.
    static thread_local std::vector<Collider*> colliders;
    colliders.clear();
    o->GetComponentsInChildren<Collider>(colliders, false);
    for (Collider* c : colliders) physics.IgnoreCollision(self, c);
  }
}

}  // namespace dovra
