/*
 * Swaps the level's view for a drone model: OnEnable switches the objects and schedules
 * EndCutScene, which brings the play view back and deactivates the object.
 */
#include "game/level/game_cut_scene.h"

#include "engine/runtime/runtime.h"
#include "game/freemode/free_mode_manager.h"
#include "game/level/game_manager.h"
#include "game/level/pref_keys.h"

namespace dovra {

namespace {

void SetActive(const Ref<GameObject>& obj, bool active) {
  if (obj) obj->SetActive(active);
}

void SetHud(Runtime& rt, bool active) {
  if (GameManager* gm = GameManager::Instance(rt)) SetActive(gm->HUD_Canvas, active);
  if (FreeModeManager* fm = FreeModeManager::Instance(rt)) SetActive(fm->HUD_Canvas, active);
}

}  // namespace

void GameCutScene::OnEnable() {
  SetActive(DroneCamera, false);
  const int32_t drone = rt().prefs().GetInt(prefs::kDroneIndex, 0);
  // A stored index outside the list shows no model.
  if (drone >= 0 && static_cast<size_t>(drone) < Drone.size()) SetActive(Drone[static_cast<size_t>(drone)], true);
  SetActive(UI_Intractable, false);
  SetActive(Objective, false);
  // Drops an end still pending from an earlier activation, which would cut this one short.
  CancelScheduled(&GameCutScene::EndCutScene);
  Schedule(&GameCutScene::EndCutScene, kLength);
  SetHud(rt(), false);
}

void GameCutScene::EndCutScene() {
  SetActive(Objective, true);
  SetActive(DroneCamera, true);
  SetActive(FadeScreen, true);
  gameObject().SetActive(false);
  SetHud(rt(), true);
}

}  // namespace dovra
