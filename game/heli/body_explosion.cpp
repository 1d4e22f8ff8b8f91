/*
 * Keeps a helicopter's health and replaces the helicopter with debris and a blast when it runs
 * out. Trigger contacts only subtract from MaxHealth; Update later sees the low value and runs the
 * explosion once, guarded by exploded_. FixedUpdate records the speed that crash damage needs.
 */
#include "game/heli/body_explosion.h"

#include "engine/physics/collider.h"
#include "engine/physics/collision_events.h"
#include "engine/physics/rigidbody.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/game_object.h"
#include "game/heli/ai_heli_controller.h"
#include "game/heli/explosion_force.h"
#include "game/heli/missile_mover.h"
#include "game/heli/timed_removal.h"

namespace dovra {

void VrBodyExplosion::OnTriggerEnter(const TriggerEvent& e) {
  // Only the helicopter's own triggers feel hits; its solid colliders touch the same things.
  if (!e.thisCollider || !e.thisCollider->isTrigger || !e.otherObject) return;
  Rigidbody* rb = body.get();
  if (!rb) return;
  GameObject& other = *e.otherObject;
  const bool ai = GetComponent<Vr_AI_Heli_Controller>() != nullptr;
  if (auto* shot = other.GetComponent<VrExplosionForce>()) {
    if (ai) {
      if (shot->AIFreindly) return;
      if (auto* m = other.GetComponent<VrMissileMover>(); m && !m->Used) return;
    }
    // Compares the shot's root with the body's own transform, so body has to sit at the top of its
    // hierarchy for this to match.
    if (other.transform().root() == &rb->gameObject().transform()) return;
    MaxHealth -= shot->HitImpact;
    return;
  }
  if (ai) {
    if (other.tag != "ExplodedObject" && other.tag != "Ground" && other.tag != "Player") return;
    rt().log().Info(other.name);
  }
  // Arriving at 20 m/s and already stopped by the ground, with healthImpact 0.5, costs 10 health.
  MaxHealth -= std::max(glm::length(rb->velocity()), speedBeforeStep_) * healthImpact;
}

void VrBodyExplosion::FixedUpdate() {
  if (Rigidbody* rb = body.get()) speedBeforeStep_ = glm::length(rb->velocity());
}

void VrBodyExplosion::Update() {
  if (exploded_ || MaxHealth >= 0.1f) return;
  exploded_ = true;
  Random& rnd = rt().random();
  const Vec3 at = transform().position();
  const Quat none(1, 0, 0, 0);
  if (!ExplodedObject.empty()) {
    // Using the result as an index relies on Range leaving out its upper bound.
    const TemplateRef& pick = ExplodedObject[static_cast<size_t>(rnd.Range(0, static_cast<int>(ExplodedObject.size())))];
    const int axis = rnd.Range(0, 3);
    const int spin = rnd.Range(0, 50);
    if (pick)
      if (GameObject* debris = rt().Instantiate(pick, at, none))
        if (auto* d = debris->GetComponent<VrDestroyObject>()) {
          d->RotateSpeed = static_cast<float>(spin);
          d->RotateAxis = axis == 0 ? kRight : axis == 1 ? kUp : kForward;
        }
  }
  if (BlastEffect)
    if (GameObject* blast = rt().Instantiate(BlastEffect, at, none)) {
      auto* fx = blast->GetComponent<VrDestroyEffect>();
      // Adding the component when the template lacks one makes the 10 second limit apply either
      // way.
      if (!fx) fx = blast->AddComponent<VrDestroyEffect>();
      fx->EffectTime = 10.0f;
    }
  if (!Player)
    rt().Destroy(&gameObject());
  else
    gameObject().SetActive(false);
}

}  // namespace dovra
