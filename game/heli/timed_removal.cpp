/*
 * Removes objects by a delayed Destroy that the first Update requests, with scheduled_ keeping
 * later frames from requesting it again; debris also turns until its first collision.
 */
#include "game/heli/timed_removal.h"

#include "engine/runtime/runtime.h"
#include "engine/scene/game_object.h"

namespace dovra {

void VrDestroyObject::Update() {
  if (!StopRot)
    for (auto& j : junks)
      if (GameObject* g = j.get()) g->transform().Rotate(RotateAxis * RotateSpeed);
  if (!scheduled_) {
    scheduled_ = true;
    rt().Destroy(&gameObject(), LifeTime);
  }
}

void VrDestroyObject::OnCollisionEnter(const CollisionEvent&) { StopRot = true; }

void VrDestroyEffect::Update() {
  if (scheduled_) return;
  scheduled_ = true;
  rt().Destroy(&gameObject(), EffectTime);
}

}  // namespace dovra
