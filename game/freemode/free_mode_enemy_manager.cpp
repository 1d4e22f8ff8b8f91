/*
 * Runs a map's waves around one index, CurLevel. Start or NewWaveStart shows a wave and places the
 * drone, StartLevel launches the coroutine that releases the units, and EnemyKilled or LevelEnd
 * closes the wave and reports to FreeModeManager. IsCompleted lets only the first of those two
 * ends report. releaseGeneration_ ties a release coroutine to the wave it was started for: raising
 * it makes a waiting coroutine quit when it resumes.
 */
#include "game/freemode/free_mode_enemy_manager.h"

#include <string>

#include "engine/runtime/runtime.h"
#include "engine/spline/spline.h"
#include "engine/tween/tweens.h"
#include "engine/ui/text.h"
#include "game/enemies/ai_shooter.h"
#include "game/freemode/free_mode_manager.h"

namespace dovra {

FreeModeEnemyManager* FreeModeEnemyManager::Intance(Runtime& rt) { return rt.GetStatics<Statics>().Intance.get(); }

// The pointer leads into enemyWaves, so it must not be kept across a change of that vector's size.
EnemyWave* FreeModeEnemyManager::CurrentWave() {
  if (CurLevel < 0 || static_cast<size_t>(CurLevel) >= enemyWaves.size()) return nullptr;
  return &enemyWaves[static_cast<size_t>(CurLevel)];
}

void FreeModeEnemyManager::Awake() {
  auto& s = rt().GetStatics<Statics>();
  if (FreeModeEnemyManager* old = s.Intance.get(); old && old != this) rt().Destroy(old);
  s.Intance = this;
}

void FreeModeEnemyManager::OnDestroy() {
  auto& s = rt().GetStatics<Statics>();
  // Compared first, so that a manager destroyed after being replaced does not clear its
  // successor's registration.
  if (s.Intance.raw() == this) s.Intance = nullptr;
}

void FreeModeEnemyManager::Start() {
  // FreeModeManager's Awake sets CurWave to 0, so the value is right for this map only after that
  // Awake has run.
  CurLevel = FreeModeManager::statics(rt()).CurWave;
  EnemyWave* wave = CurrentWave();
  if (!wave) {
    rt().log().Error("Dovra FreeModeEnemyManager has no wave index " + std::to_string(CurLevel) + " (" +
                     std::to_string(enemyWaves.size()) + " waves)");
    return;
  }
  if (wave->Wave) wave->Wave->SetActive(true);
  RefreshKillText();
  PlaceDrone();
}

void FreeModeEnemyManager::PlaceDrone() {
  EnemyWave* wave = CurrentWave();
  if (!wave || !wave->DronePosition || !DronePlayer) return;
  DronePlayer->transform().SetPosition(wave->DronePosition->transform().position());
  DronePlayer->transform().SetRotation(wave->DronePosition->transform().rotation());
}

void FreeModeEnemyManager::RefreshKillText() {
  if (!KilledEnemyText) return;
  const EnemyWave* wave = CurrentWave();
  KilledEnemyText->text = std::to_string(EnemyCount) + "/" + std::to_string(wave ? wave->EnemyCount : 0);
}

void FreeModeEnemyManager::StartLevel() {
  EnemyWave* wave = CurrentWave();
  if (!wave) return;
  // A drone shot down after the previous wave was already won (a bullet still in flight) cannot
  // fly this one: the wave fails at once, so the player gets the failed panel and its Retry.
  if (DronePlayer.raw() && !IsLiveTarget(DronePlayer.get())) {
    LevelEnd();
    return;
  }
  // The flag stays set until ResetValue, so a second call within the same wave does not turn the
  // drone again.
  if (!IsRotationAlreadySet) {
    IsRotationAlreadySet = true;
    if (DronePlayer && wave->TargetPosition)
      TweenLookAt(DronePlayer->transform(), wave->TargetPosition->transform().position(), kTurnSeconds)
          .SetEase(Ease::InOutSine);
  }
  StartCoroutine(ReleaseWave(CurLevel, releaseGeneration_));
}

Co FreeModeEnemyManager::ReleaseWave(int32_t index, uint64_t generation) {
  if (index < 0 || static_cast<size_t>(index) >= enemyWaves.size()) co_return;
  // With an interval of 2 s, three usable units appear at 0, 2 and 4 s. A wave without an entry
  // gets 0 s between releases.
  const float interval = static_cast<size_t>(index) < EnemySpwanTime.size() ? EnemySpwanTime[static_cast<size_t>(index)] : 0.0f;
  for (size_t i = 0; i < enemyWaves[static_cast<size_t>(index)].Enemies.size(); ++i) {
    // Tested again after every wait, because the wave may have ended or been replaced while the
    // coroutine slept.
    if (generation != releaseGeneration_ || IsCompleted) co_return;
    const EnemyWave& wave = enemyWaves[static_cast<size_t>(index)];
    AIShooter* unit = wave.Enemies[i].get();
    Spline* path = i < wave.Splines.size() ? wave.Splines[i].get() : nullptr;
    // An entry without a unit or a path is skipped before the wait, so it leaves no gap in the
    // release rhythm.
    if (!unit || !path) continue;
    // Target and path are set before the object is switched on, so the unit has both by the time
    // Active() runs.
    unit->target = wave.Target;
    unit->spline = path;
    unit->gameObject().SetActive(true);
    unit->Active();
    co_await WaitForSeconds(static_cast<double>(interval));
  }
}

void FreeModeEnemyManager::EnemyKilled() {
  ++EnemyCount;
  RefreshKillText();
  const EnemyWave* wave = CurrentWave();
  // With a target of 5, kills 1 to 4 return here, the fifth completes the wave and a sixth is
  // stopped by IsCompleted.
  if (!wave || EnemyCount < wave->EnemyCount || IsCompleted) return;
  IsCompleted = true;
  ++releaseGeneration_;
  if (FreeModeManager* fm = FreeModeManager::Instance(rt())) fm->LevelCompleted(true);
}

void FreeModeEnemyManager::LevelEnd() {
  if (IsCompleted) return;
  IsCompleted = true;
  ++releaseGeneration_;
  if (EnemyWave* wave = CurrentWave())
    for (auto& unit : wave->Enemies)
      if (unit) unit->IsDead = true;
  if (FreeModeManager* fm = FreeModeManager::Instance(rt())) fm->LevelCompleted(false);
}

void FreeModeEnemyManager::NewWaveStart(int NextLevel) {
  ++releaseGeneration_;
  // Must come before CurLevel changes, since CurrentWave() would then give the new wave and the
  // old root would stay visible.
  if (EnemyWave* wave = CurrentWave(); wave && wave->Wave) wave->Wave->SetActive(false);
  CurLevel = NextLevel;
  if (FreeModeManager::statics(rt()).CurWave >= static_cast<int>(enemyWaves.size())) return;
  ResetValue();
  if (EnemyWave* wave = CurrentWave(); wave && wave->Wave) wave->Wave->SetActive(true);
  RefreshKillText();
  PlaceDrone();
}

void FreeModeEnemyManager::ResetValue() {
  EnemyCount = 0;
  IsRotationAlreadySet = false;
  IsCompleted = false;
  RefreshKillText();
}

void FreeModeEnemyManager::LevelActive(bool IsActive) {
  rt().log().Info("Dovra: Working");
  if (EnemyWave* wave = CurrentWave(); wave && wave->Wave) wave->Wave->SetActive(IsActive);
}

}  // namespace dovra
