/*
 * Gives scene objects timed and contact-driven behaviour: delays are handed to the component
 * scheduler instead of being counted each frame, and mission results go to whichever manager is
 * present.
 */
#include "game/device/scene_utilities.h"

#include "engine/physics/collision_events.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/game_object.h"
#include "game/freemode/free_mode_manager.h"
#include "game/level/game_manager.h"

namespace dovra {

void AutoOffSceneObject::OnEnable() { Schedule(&AutoOffSceneObject::TurnOff, timeToOff); }

void AutoOffSceneObject::TurnOff() { gameObject().SetActive(false); }

void AutoTrigger::OnTriggerEnter(const TriggerEvent& e) {
  if (!e.otherObject) return;
  if (e.otherObject->CompareTag("Player") || e.otherObject->CompareTag("EnemyVehicle")) PlayAnything.Invoke();
}

void AutoTrigger::LevelCompleted() { EndLevel(true); }
void AutoTrigger::LevelFail() { EndLevel(false); }

// A trigger ends whichever mission the scene runs: a level, or else a free-mode wave.
void AutoTrigger::EndLevel(bool win) {
  // The early return gives the level priority: when both managers exist, free mode is not told.
  if (GameManager* gm = GameManager::Instance(rt())) {
    gm->LevelCompleted(win);
    return;
  }
  if (FreeModeManager* fm = FreeModeManager::Instance(rt())) fm->LevelCompleted(win);
}

void SceneObjectSpawner::Start() {
  // With DelayTime 5 the copies come at 2, 7 and 12 seconds.
  if (DelayTime > 0.0f)
    ScheduleRepeating(&SceneObjectSpawner::SpwanObject, kFirstCopyDelay, DelayTime);
  else
    Schedule(&SceneObjectSpawner::SpwanObject, kFirstCopyDelay);
}

void SceneObjectSpawner::SpwanObject() {
  GameObject* at = SpwnPosition.get();
  // Tested at each firing, since the marker may have gone; a skipped round does not cancel the
  // schedule.
  if (!Template || !at) return;
  rt().Instantiate(Template, at->transform().position(), Quat(1, 0, 0, 0));
}

}  // namespace dovra
