#pragma once
// FreeModeEnemyManager: the waves of a free-mode map. It shows the current wave's root, places
// the drone at the wave's start pose, turns it toward the wave's aim point when play starts,
// releases the wave's units one after another along their paths (EnemySpwanTime of the wave
// apart, in game time), counts kills toward the wave's EnemyCount and tells the free-mode
// controller when the wave is won (kill count) or failed (the drone's health ran out).
//
// Per wave: shown (root active, drone placed) -> releasing (StartLevel) -> ended (IsCompleted;
// only the first end counts: later kills still raise the counter) -> replaced by the next wave
// (NewWaveStart). Once a wave has ended, or the next one has begun, no further unit of it is
// released: a late release would bring back a unit that the end had stopped.
#include <cstdint>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/scene/component.h"
#include "engine/scene/coroutine.h"
#include "engine/scene/ref.h"
#include "game/freemode/enemy_wave.h"

namespace dovra {

class Runtime;
class Text;

class FreeModeEnemyManager : public Component {
 public:
  struct Statics {
    Ref<FreeModeEnemyManager> Intance;  // the registered wave manager
  };
  // The registered wave manager, or null.
  static FreeModeEnemyManager* Intance(Runtime& rt);

  TemplateRef PartExplosionTemplate;  // explosion of destroyed vehicle parts in free mode
  Ref<GameObject> DronePlayer;        // the player's drone
  Ref<Text> KilledEnemyText;          // kill counter "kills/target"; may be empty
  int32_t EnemyCount = 0;             // kills in the current wave
  std::vector<EnemyWave> enemyWaves;  // the map's waves
  std::vector<float> EnemySpwanTime;  // per wave index: seconds between two releases
  int32_t CurLevel = 0;               // index of the current wave
  bool IsRotationAlreadySet = false;  // the drone has been turned toward this wave's aim point
  bool IsCompleted = false;           // the current wave has ended

  // A wave's play starts: the first time, turn the drone to the aim point; release the units.
  // With the drone already down (destroyed, inactive or at 0 health) the wave fails instead.
  void StartLevel();
  // The next wave (`NextLevel`, the controller's CurWave) replaces the current one.
  void NewWaveStart(int NextLevel);
  // One enemy is down; completes the wave at its kill count.
  void EnemyKilled();
  // The drone's health ran out: stop the wave's units and fail the wave (once).
  void LevelEnd();
  // Clears the wave's count and flags.
  void ResetValue();
  // Shows or hides the current wave's root object (and writes "Dovra: Working").
  void LevelActive(bool IsActive);

  // The current wave, or null when CurLevel has no entry.
  EnemyWave* CurrentWave();

  static constexpr float kTurnSeconds = 1.0f;  // the drone's turn to the wave's aim point

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  Co ReleaseWave(int32_t wave, uint64_t generation);
  void RefreshKillText();
  void PlaceDrone();
  uint64_t releaseGeneration_ = 0;  // bumped when a wave ends or is replaced
};

}  // namespace dovra
