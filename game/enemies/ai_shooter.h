#pragma once
// AIShooter: an enemy soldier or vehicle that is released by the level content manager or the
// wave manager: it walks its authored path at `speed` world units per second (when marked as
// walking), stops at the end, turns to its target over 0.5 s and becomes ready to fire; a unit
// without a path is ready at once. It fires an enemy bullet from its muzzle straight at the
// target every `fireRate` seconds until its magazine is empty, and refills the magazine
// `ReloadTime` seconds after the last bullet. It stops for good when it dies or when the level
// ends; a new Active() revives it.
//
// States: inactive (object off) -> released (Active) -> walking (IsMoveOnSpline) -> ready
// (IsReadyFire) -> shooting (magazines of MaxBullets shots, a pause of ReloadTime after each)
// -> stopped (IsDead: death, end of level, or no live target left for a switching unit).
//
// Target switching: a unit with IsTargetSwitch listens to the drone's PlayerDieEvent. A target
// counts as gone when it was destroyed, is inactive, or is a drone whose health is 0 (a dead
// drone of a shared-health level is only deactivated, and a dead drone lingers for its
// destruction delay); the unit then takes Target1, else Target2, under the same test, else it
// stops.
#include <cstdint>

#include "engine/assets/assets.h"
#include "engine/core/event.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace dovra {

class AI_EnemyHandler;
class AudioSource;
class FreeModeManager;
class GameManager;
class ParticleSystem;
class Spline;

class AIShooter : public Component {
 public:
  Ref<GameObject> target;           // what the unit shoots at
  bool IsTargetSwitch = false;      // picks Target1/Target2 itself and ignores SetTarget
  Ref<GameObject> Target1, Target2;
  Ref<GameObject> gunMuzzle;        // where bullets leave
  TemplateRef bulletTemplate;       // the enemy bullet
  Ref<ParticleSystem> muzzleFlash;  // played at every shot; optional
  int32_t Bullet = 0;               // rounds left in the magazine
  int32_t MaxBullets = 0;           // magazine size
  float ReloadTime = 0.0f;          // seconds before an empty magazine refills
  float fireRate = 1.0f;            // seconds between shots
  float fireTimer = 0.0f;           // seconds toward the next shot
  Ref<AudioSource> Sound;           // shot sound; optional
  Ref<AI_EnemyHandler> EnemyHandler;  // found on the same object when activated
  bool IsMoveOnSpline = false;      // the unit is walking its path
  bool IsReadyFire = false;         // the unit may shoot
  bool IsDead = false;              // stopped for good (until activated again)
  Ref<Spline> spline;               // the path to walk
  float speed = 5.0f;               // world units per second along the path
  float MoveTime = 0.0f;            // not read
  float distance = 0.0f;            // world units walked along the path
  float splineLength = 0.0f;        // world units
  Ref<GameManager> GM;              // the level controller, when there is one
  Ref<FreeModeManager> FGM;         // the free-mode controller, when there is one
  float t = 0.0f;                   // position on the path, 0..1

  static constexpr float kTurnSeconds = 0.5f;  // the turn to the target at the end of the path

  // Releases the unit (after `spline` and `target` have been set).
  void Active();
  // Sets the target unless the unit switches targets itself.
  void SetTarget(GameObject* Target);
  // Stops for good (death).
  void Dead();
  // Ready to fire with a full magazine (for scene-configured actions).
  void AttackEnable();
  // Start-of-game handler: refills the magazine.
  void GameStart(Component* sender, const EventArgs& args);
  // Number of shots fired since creation (for tests and the trace).
  int32_t shotsFired() const { return shotsFired_; }

  void Start() override;
  void Update() override;

 private:
  void OnEndGameEvent(Component* sender, const EventArgs& args);
  void SwitchTarget(Component* sender, const EventArgs& args);
  void WalkingStop();
  void Fire();
  void ReloadMagzine();
  int32_t shotsFired_ = 0;
};

// True when `obj` can still be shot at: it exists, is active, and is not a drone at 0 health.
bool IsLiveTarget(const GameObject* obj);

}  // namespace dovra
