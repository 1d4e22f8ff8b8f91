#pragma once
// AI_EnemyHandler: the death of an enemy soldier or vehicle. It shows the enemy's indicator
// 2 s after it starts and, when the enemy's damage receiver reports the death, presents it
// once: a soldier freezes (a static one falls as a ragdoll), fades out from 4 s to 6 s after
// death and is removed; a vehicle's bodies fall under physics, its exploding parts go off (at
// once or 2 s later) and the vehicle is removed 2.2 s after death. It stops the enemy's
// shooter, plays the destruction sound 0.4 s after death, reports the kill to the level
// content manager and to the wave manager, whichever are present, and runs PlayAnything.
//
// States: alive (IsKilled false) -> dead (IsKilled, indicator hidden, kill reported) ->
// removed. All delays are game time and die with the object.
//
// A corpse is out of the fight at once: at death the enemy's tag (on it and on its parts that
// carry the same tag) becomes kDeadTag, so weapons drop it from their target lists and locks,
// and a soldier's colliders all go off (a ragdoll keeps its limbs' colliders to fall on), so
// it takes no more shots while it fades. A vehicle's wreck keeps its colliders to tumble.
#include "engine/reflect/action_list.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "game/enemies/character.h"
#include "game/enemies/vehicle.h"

namespace dovra {

class AI_EnemyHandler : public Component {
 public:
  Ref<GameObject> Indicator;  // marker of this enemy; hidden until kIndicatorDelay after start
  Character character;        // parts of a soldier
  bool IsStatic = false;      // a soldier standing still; only such soldiers fall as a ragdoll
  bool IsVehicle = false;     // vehicle death and vehicle sound
  Vehicle vehicle;            // parts of a vehicle
  bool IsKilled = false;      // the death has been handled
  ActionList PlayAnything;    // run once at death

  // Seconds of game time.
  static constexpr double kIndicatorDelay = 2.0;
  static constexpr double kSoundDelay = 0.4;
  static constexpr double kFadeDelay = 4.0;
  static constexpr float kFadeSeconds = 2.0f;
  static constexpr double kVehicleRemoveDelay = 2.2;
  static constexpr const char* kDeadTag = "Untagged";  // what a dead enemy is tagged

  // The enemy's receiver reached zero hit points; later calls do nothing.
  void IsDead();
  // Every physics body among the enemy's active objects stops being kinematic.
  void ActivateRagdoll();

  void Start() override;

 private:
  void DropFromTargets();
  void IndiactionActive();
  void ForCharacter();
  void ForVehicle();
  void FadeAndDestroy();
  void SoundPlay();
};

}  // namespace dovra
