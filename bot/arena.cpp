/*
 * Builds a fresh Arena from whichever manager exists: Levels_Manager is asked first, and
 * FreeModeEnemyManager only when there is none.
 */
#include "bot/arena.h"

#include "game/freemode/free_mode_enemy_manager.h"
#include "game/freemode/free_mode_manager.h"
#include "game/level/game_manager.h"
#include "game/level/levels_manager.h"

namespace dovra::bot {

Arena ArenaOf(Runtime& rt) {
  Arena a;
  if (Levels_Manager* lm = Levels_Manager::Instance(rt)) {
    // An index outside the list, such as 3 with three levels, leaves root null while the drone and
    // over are still filled in.
    if (lm->curLevel >= 0 && size_t(lm->curLevel) < lm->Levels.size()) a.root = lm->Levels[size_t(lm->curLevel)].get();
    a.drone = lm->DronePlayer.get();
    a.over = lm->IsCompleted;
    if (GameManager* gm = GameManager::Instance(rt)) a.healthBar = gm->HealthBar.get();
    return a;
  }
  if (FreeModeEnemyManager* wm = FreeModeEnemyManager::Intance(rt)) {
    a.freeMode = true;
    if (EnemyWave* w = wm->CurrentWave()) a.root = w->Wave.get();
    a.drone = wm->DronePlayer.get();
    a.over = wm->IsCompleted;
    if (FreeModeManager* fm = FreeModeManager::Instance(rt)) a.healthBar = fm->HealthBar.get();
  }
  return a;
}

}  // namespace dovra::bot
