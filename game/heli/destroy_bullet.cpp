/*
 * Ends a bullet or missile by timer or by impact. Awake collects the smoke, Update schedules the
 * timed removal once, and OnTriggerEnter filters contacts before taking the bullet or the missile
 * path. An accepted hit sets done_, so later trigger entries cannot spawn a second blast.
 */
#include "game/heli/destroy_bullet.h"

#include "engine/physics/collision_events.h"
#include "engine/render/particle_system.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/game_object.h"
#include "game/heli/bullet_mover.h"
#include "game/heli/missile_mover.h"
#include "game/heli/timed_removal.h"

namespace dovra {

void VrDestroyBullet::Awake() {
  if (GetComponent<VrBulletMover>()) Root = &transform().root()->gameObject();
  std::vector<ParticleSystem*> found;
  for (Transform* c : transform().children()) c->gameObject().GetComponentsInChildren<ParticleSystem>(found, true);
  Missileparticles.clear();
  for (ParticleSystem* p : found) Missileparticles.emplace_back(p);
}

void VrDestroyBullet::Update() {
  if (!scheduled_) {
    // DestroyTime is read here and not in Awake, so a value set between the two still counts.
    scheduled_ = true;
    rt().Destroy(&gameObject(), DestroyTime);
  }
  // Repeated each frame because VrBulletMover::Awake can move the bullet under another parent,
  // which changes its root.
  if (GetComponent<VrBulletMover>()) Root = &transform().root()->gameObject();
}

void VrDestroyBullet::OnTriggerEnter(const TriggerEvent& e) {
  if (done_ || !e.otherObject) return;
  GameObject* otherRoot = &e.otherObject->transform().root()->gameObject();
  if (otherRoot == Root.get()) return;
  auto* missile = GetComponent<VrMissileMover>();
  if (!missile) {
    if (!e.otherObject->GetComponent<VrBulletMover>()) {
      done_ = true;
      rt().Destroy(&gameObject());
    }
    return;
  }
  // Contacts before launch leave done_ unset, so the missile can still explode once it flies.
  if (!missile->IsFlying()) return;
  done_ = true;
  for (auto& p : Missileparticles)
    if (ParticleSystem* ps = p.get()) {
      // Detached before the missile is destroyed, since children would go with it.
      ps->transform().SetParent(nullptr, true);
      ps->loop = false;
      ps->Stop();
      rt().Destroy(&ps->gameObject(), AfterEffectTime);
    }
  Missileparticles.clear();
  if (!blasttransform && missile->BlastEffect) {
    const Vec3 at = missile->UseCustomPivot && missile->CustomPivot ? missile->CustomPivot->transform().position()
                                                                    : transform().position();
    if (GameObject* blast = rt().Instantiate(missile->BlastEffect, at, Quat(1, 0, 0, 0))) {
      blasttransform = blast;
      auto* fx = blast->GetComponent<VrDestroyEffect>();
      if (!fx) fx = blast->AddComponent<VrDestroyEffect>();
      fx->EffectTime = 10.0f;
    }
  }
  rt().Destroy(&gameObject());
}

}  // namespace dovra
