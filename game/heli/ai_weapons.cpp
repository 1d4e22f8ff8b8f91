/*
 * Turns the OpenFire flag of a computer-flown helicopter into bullets and missile launches. The
 * gun checks the flag every frame and counts how long it has been on, while the launcher checks it
 * on a repeating timer and uses up a list built at start. Both mark their shots AIFreindly, which
 * VrBodyExplosion reads to spare computer-flown helicopters.
 */
#include "game/heli/ai_weapons.h"

#include "engine/render/particle_system.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/game_object.h"
#include "game/heli/ai_heli_controller.h"
#include "game/heli/bullet_mover.h"
#include "game/heli/explosion_force.h"
#include "game/heli/missile_mover.h"

namespace dovra {

void VrGunAI::Start() { StopParticles(); }

void VrGunAI::StopParticles() {
  for (auto& p : _GunParticles)
    if (ParticleSystem* ps = p.get()) {
      ps->Stop();
      ps->gameObject().SetActive(false);
    }
}

void VrGunAI::Update() {
  Vr_AI_Heli_Controller* heli = AI_heli.get();
  if (!heli || !heli->OpenFire) {
    StopParticles();
    Counter = 0.0f;
    return;
  }
  Counter += rt().time().deltaTime;
  if (Counter <= DelayTime) return;
  for (auto& p : _GunParticles)
    if (ParticleSystem* ps = p.get()) {
      // StopParticles deactivates these objects, so they have to be active again before Play.
      if (!ps->gameObject().activeSelf()) ps->gameObject().SetActive(true);
      if (!ps->isPlaying()) ps->Play();
    }
  if (!bulletTemplate) return;
  for (auto& sp : spawnpoints) {
    GameObject* p = sp.get();
    if (!p) continue;
    GameObject* b = rt().Instantiate(bulletTemplate, p->transform().position(), p->transform().rotation());
    if (!b) continue;
    if (auto* f = b->GetComponent<VrExplosionForce>()) f->AIFreindly = true;
    if (auto* m = b->GetComponent<VrBulletMover>()) m->ParentObject = &heli->gameObject();
  }
}

void VrMissileLaucherAI::Start() {
  std::vector<VrMissileMover*> found;
  for (Transform* c : transform().children()) c->gameObject().GetComponentsInChildren<VrMissileMover>(found, true);
  missleslist.clear();
  for (VrMissileMover* m : found) missleslist.emplace_back(m);
  // A zero or negative TargetDelay falls back to 0.1 s.
  const double interval = TargetDelay > 0.0f ? TargetDelay : 0.1;
  ScheduleRepeating(&VrMissileLaucherAI::Launch, 0.1, interval);
}

void VrMissileLaucherAI::Launch() {
  if (!heliAI || !heliAI->OpenFire) return;
  // Dead entries go first, so the index is checked against the final size.
  std::erase_if(missleslist, [](const Ref<VrMissileMover>& m) { return !m; });
  if (currentmissleindex >= static_cast<int32_t>(missleslist.size())) currentmissleindex = 0;
  if (missleslist.empty()) return;
  VrMissileMover* m = missleslist[static_cast<size_t>(currentmissleindex)].get();
  m->Used = true;
  if (auto* f = m->GetComponent<VrExplosionForce>()) f->AIFreindly = true;
  // Erasing already moves the next missile into this slot, and the index then advances too. Four
  // missiles A, B, C, D therefore leave in the order A, C, B, D.
  missleslist.erase(missleslist.begin() + currentmissleindex);
  ++currentmissleindex;
}

}  // namespace dovra
