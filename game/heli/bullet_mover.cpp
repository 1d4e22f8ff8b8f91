/*
 * Flies a bullet along its own forward axis and, when it enters something, spawns an impact effect
 * and passes it to the limiter found in Awake. The limiter queues effects oldest first, and an
 * impact restarts the timer that its Update counts up to end the sparking.
 */
#include "game/heli/bullet_mover.h"

#include "engine/physics/collision_events.h"
#include "engine/render/particle_system.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/game_object.h"
#include "game/heli/heli_lookup.h"

namespace dovra {

void VrOptimizeEffect::AddImpact(GameObject* effect, const Vec3& point) {
  if (effect) Effects.emplace_back(effect);
  // Effects destroyed elsewhere leave null references; they go first so that they take up no place
  // under the cap.
  std::erase_if(Effects, [](const Ref<GameObject>& e) { return !e; });
  while (Effects.size() > kLiveEffects) {
    rt().Destroy(Effects.front().get());
    Effects.erase(Effects.begin());
  }
  emitpoint = point;
  Impacting = true;
  rester = 0.0f;
}

void VrOptimizeEffect::Update() {
  if (Impacting) {
    rester += rt().time().deltaTime;
    for (auto& t : Trails)
      if (t) t->Emit(1, emitpoint);
  } else {
    for (auto& t : Trails)
      if (t && t->isPlaying()) t->Stop();
  }
  // Tested after emitting, so the frame in which rester passes delayEffect still sparks and the
  // trails stop one frame later.
  if (rester > delayEffect) Impacting = false;
}

void VrBulletMover::Awake() {
  if (!_name.empty()) optimize = FindHeliObjectByName(rt(), _name);
  if (GameObject* parent = FindHeliObjectByName(rt(), "GunParticlesParent"))
    if (parent != &gameObject()) transform().SetParent(&parent->transform(), true);
}

void VrBulletMover::FixedUpdate() { transform().Translate(kForward * travelspeed * rt().time().fixedDeltaTime); }

void VrBulletMover::OnTriggerEnter(const TriggerEvent&) {
  const Vec3 at = transform().position();
  GameObject* effect = BlastEffectTemplate ? rt().Instantiate(BlastEffectTemplate, at, Quat(1, 0, 0, 0)) : nullptr;
  if (GameObject* o = optimize.get())
    if (auto* limiter = o->GetComponent<VrOptimizeEffect>()) limiter->AddImpact(effect, at);
}

}  // namespace dovra
