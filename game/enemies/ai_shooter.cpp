/*
 * Runs an enemy gunner from its release until it stops. Start() hooks the unit to the level
 * controller, or to the free-mode one when there is no level controller, and Active() arms it.
 * Update() first moves the unit along its path and, from the frame it arrives, goes on to the
 * firing timer, which calls Fire() while rounds remain; Fire() schedules the refill as it spends
 * the last round. IsDead gates the whole of Update() and is set through Dead() by death, the end
 * of the game or a switching unit's loss of its targets.
 */
#include "game/enemies/ai_shooter.h"

#include <glm/geometric.hpp>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/render/particle_system.h"
#include "engine/runtime/runtime.h"
#include "engine/spline/spline.h"
#include "engine/tween/tweens.h"
#include "game/drone/player_health.h"
#include "game/enemies/ai_enemy_handler.h"
#include "game/freemode/free_mode_manager.h"
#include "game/level/game_manager.h"
#include "game/level/pref_keys.h"
#include "game/weapons/pooled_spawn.h"

namespace dovra {

bool IsLiveTarget(const GameObject* obj) {
  if (!obj || obj->destroyed() || !obj->activeInHierarchy()) return false;
  // An object without a PlayerHealth has no hit points to run out, so being active is enough.
  const PlayerHealth* health = obj->GetComponent<PlayerHealth>();
  return !health || health->CurrentHealth() > 0;
}

void AIShooter::Start() {
  GM = GameManager::Instance(rt());
  FGM = FreeModeManager::Instance(rt());
  if (GameManager* gm = GM.get()) {
    gm->OnEndGameEvent.Subscribe(this, &AIShooter::OnEndGameEvent);
    if (IsReadyFire) gm->OnStartGameEvent.Subscribe(this, &AIShooter::GameStart);
  } else if (FreeModeManager* fm = FGM.get()) {
    fm->OnEndGameEvent.Subscribe(this, &AIShooter::OnEndGameEvent);
    if (IsReadyFire) fm->OnStartGameEvent.Subscribe(this, &AIShooter::GameStart);
  }
  if (IsTargetSwitch) PlayerHealth::statics(rt()).PlayerDieEvent.Subscribe(this, &AIShooter::SwitchTarget);
}

// Set `spline` before this call: the length that Update() divides by is measured here.
void AIShooter::Active() {
  if (!EnemyHandler) EnemyHandler = GetComponent<AI_EnemyHandler>();
  IsDead = false;
  Bullet = MaxBullets;
  if (spline)
    splineLength = spline->Length();
  else
    IsReadyFire = true;
}

void AIShooter::SetTarget(GameObject* Target) {
  if (IsTargetSwitch) return;
  target = Target;
}

void AIShooter::Dead() {
  IsMoveOnSpline = false;
  IsDead = true;
}

// IsDead is left as it is, so a stopped unit stays silent until Active().
void AIShooter::AttackEnable() {
  IsReadyFire = true;
  Bullet = MaxBullets;
}

void AIShooter::GameStart(Component*, const EventArgs&) { Bullet = MaxBullets; }

void AIShooter::OnEndGameEvent(Component*, const EventArgs&) { Dead(); }

void AIShooter::SwitchTarget(Component*, const EventArgs&) {
  // The event's arguments are ignored: whichever drone died, a unit whose own target still lives
  // keeps it.
  if (IsLiveTarget(target.get())) return;
  if (IsLiveTarget(Target1.get()))
    target = Target1;
  else if (IsLiveTarget(Target2.get()))
    target = Target2;
  else
    Dead();
}

void AIShooter::Update() {
  if (IsDead) return;
  const float dt = static_cast<float>(rt().time().deltaTime);
  if (IsMoveOnSpline && spline) {
    // At speed 5 on a path 20 units long, two seconds of walking give distance 10 and t 0.5.
    distance += speed * dt;
    // A path whose length is unknown (the unit was never released) counts as walked.
    t = splineLength > 0.0f ? distance / splineLength : 1.0f;
    if (t >= 1.0f) {
      t = 1.0f;
      IsMoveOnSpline = false;
      IsReadyFire = true;
      WalkingStop();
    }
    Vec3 position, tangent;
    spline->Sample(t, position, tangent);
    transform().SetPosition(position);
    if (glm::length(tangent) > 1e-6f) transform().SetRotation(LookRotation(tangent));
  }
  // An empty magazine returns before the timer advances, so a full fireRate wait follows each
  // refill. With 3 rounds, fireRate 1 and ReloadTime 2, shots fall at about 1, 2 and 3 s, the
  // refill at 5 s and the next shot at 6 s.
  if (!IsReadyFire || !target || Bullet <= 0) return;
  fireTimer += dt;
  if (fireTimer >= fireRate) {
    Fire();
    fireTimer = 0.0f;
  }
}

void AIShooter::WalkingStop() {
  if (EnemyHandler && !EnemyHandler->IsVehicle && EnemyHandler->character.Anim)
    EnemyHandler->character.Anim->SetBool("Idle", true);
  if (!target) return;
  Vec3 look = target->transform().position() - transform().position();
  // Dropping the height difference keeps the unit upright while it turns.
  look.y = 0.0f;
  if (glm::length(look) < 1e-5f) return;
  TweenLookAt(transform(), transform().position() + look, kTurnSeconds);
}

void AIShooter::Fire() {
  if (muzzleFlash) muzzleFlash->Play();
  if (bulletTemplate && gunMuzzle) {
    const Vec3 from = gunMuzzle->transform().position();
    Vec3 dir = target ? target->transform().position() - from : Vec3(0.0f);
    const float len = glm::length(dir);
    // A target on top of the muzzle gives no direction; the guard avoids dividing by zero and the
    // bullet gets the identity rotation.
    dir = len < 0.00001f ? Vec3(0.0f) : dir / len;
    const Quat rotation = len < 0.00001f ? Quat(1.0f, 0.0f, 0.0f, 0.0f) : LookRotation(dir);
    SpawnPooledOrCreate(rt(), bulletTemplate, from, rotation);
    if (Sound && rt().prefs().GetInt(prefs::kSoundSave, 0) == 0) Sound->Play();
  }
  ++shotsFired_;
  // Tested before the decrement, so one magazine schedules exactly one refill.
  const bool lastOfMagazine = Bullet == 1;
  --Bullet;
  if (lastOfMagazine) Schedule(&AIShooter::ReloadMagzine, ReloadTime);
}

void AIShooter::ReloadMagzine() { Bullet = MaxBullets; }

}  // namespace dovra
