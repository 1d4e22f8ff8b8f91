/*
 * Pushes nearby rigid bodies away from this object's position when it enters an explosion trigger.
 * The overlap query fills a fixed array, so at most 128 colliders are considered.
 */
#include "game/heli/explosion_force.h"

#include <array>

#include "engine/physics/collider.h"
#include "engine/physics/collision_events.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/scene_physics.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/game_object.h"

namespace dovra {

void VrExplosionForce::OnTriggerEnter(const TriggerEvent& e) {
  if (!e.other || !e.other->isTrigger || !e.otherObject || e.otherObject->tag != "ExplodeEffect") return;
  const Vec3 at = transform().position();
  std::array<Collider*, 128> found{};
  const size_t n = rt().Get<ScenePhysics>().OverlapSphere(at, ExplosionRadius, found);
  std::vector<Rigidbody*> pushed;
  for (size_t i = 0; i < n; ++i) {
    Rigidbody* rb = found[i]->attachedRigidbody();
    // A body made of several colliders is found once per collider; the list gives it a single push
    // instead of one for each.
    if (!rb || std::find(pushed.begin(), pushed.end(), rb) != pushed.end()) continue;
    pushed.push_back(rb);
    rb->AddExplosionForce(ExplosionPower, at, ExplosionRadius, 3.0f);
  }
}

}  // namespace dovra
