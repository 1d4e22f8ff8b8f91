#pragma once
// Levels_Manager: the content of every level of a level-mode gameplay scene. It places the
// drone at the chosen level's start pose, activates the level 1 s after creation, releases the
// level's enemies along their paths when play starts (4 s apart within a group, the groups side
// by side), counts kills and ends the level: a win at the kill target, a loss when the drone's
// health runs out.
//
// States: inactive (until the activation at 1 s) -> active (level root and kill counter shown)
// -> playing (after StartLevel) -> ended (IsCompleted). Only the first end counts: later kills
// still raise the counter and a later LevelEnd still stops the enemies, but neither starts
// another end sequence. Without a level controller an end is only recorded in IsCompleted.
// A unit whose delayed release falls after the end is not released (it would come back to life
// after LevelEnd and the end notification stopped it).
#include <cstdint>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/scene/component.h"
#include "engine/scene/coroutine.h"
#include "engine/scene/ref.h"
#include "game/level/level_object.h"

namespace dovra {

class AIShooter;
class Game_Tutorial;
class Runtime;
class Spline;
class Text;

class Levels_Manager : public Component {
 public:
  struct Statics {
    Ref<Levels_Manager> Instance;  // the registered manager of the running scene
  };
  // The registered manager (null when none is registered or it was destroyed).
  static Levels_Manager* Instance(Runtime& rt);

  Ref<Game_Tutorial> tutorial;             // video and tutorial hints of the level (mode 0)
  TemplateRef PartExplosionTemplate;       // explosion of destroyed vehicle parts
  Ref<GameObject> DronePlayer;             // the player's drone
  std::vector<Ref<GameObject>> DronePosition;   // per level index: drone start pose
  std::vector<Ref<GameObject>> TargetPosition;  // per level index: first aim point
  std::vector<Ref<GameObject>> Levels;          // per level index: the level's root object
  std::vector<LevelObject> levelObject;         // per level index
  Ref<Text> KilledEnemyText;               // kill counter on the in-level display; may be empty
  int32_t curLevel = 0;                    // level index being played
  int32_t EnemyCount = 0;                  // kills so far
  bool IsActiveEnemies = false;            // copy of the level's ActiveEnemy
  bool IsRotationAlreadySet = false;       // the drone has been turned toward the aim point
  bool IsCompleted = false;                // the level has ended (won or failed)

  // Play starts: release the enemy groups on their paths (unless pre-placed) and, the first
  // time, turn the drone toward the level's aim point over 1 s.
  void StartLevel();
  // One enemy is down; wins the level at the kill target.
  void EnemyKilled();
  // The drone's health ran out: stop every enemy of the level and fail it (once).
  void LevelEnd();
  // Releases the path groups of a level whose enemies were pre-placed.
  void ActiveEnemy();
  // Shows or hides the current level's root object (and writes "Dovra: Working").
  void LevelActive(bool IsActive);

  // The record of the level being played, or null when curLevel has no entry.
  LevelObject* CurrentLevelObject();

  // Seconds of game time.
  static constexpr double kActivationDelay = 1.0;  // creation to level activation
  static constexpr double kReleaseInterval = 4.0;  // between two units of a group
  static constexpr float kTurnSeconds = 1.0f;      // the drone's first turn to its aim point

  // Registers the manager, reads the chosen level, places the drone and schedules the level
  // activation.
  void Awake() override;
  void OnDestroy() override;

 private:
  void ActivateLevel();
  void RefreshKillText();
  void AssignPaths(const std::vector<Ref<AIShooter>>& group, const std::vector<Ref<Spline>>& paths,
                   const Ref<GameObject>& target);
  Co Release(Ref<AIShooter> unit, double delay);
};

}  // namespace dovra
