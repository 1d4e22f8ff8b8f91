/*
 * Runs one level from placing the drone to the win or loss. Awake takes the level index from the
 * main menu, and that index selects the entry in each per-level list; a missing entry reads as
 * null, so the step that needs it is skipped. ActivateLevel has to run before StartLevel, which
 * reads the IsActiveEnemies flag copied there. EnemyKilled and LevelEnd share IsCompleted, so
 * whichever ends the level first decides the outcome.
 */
#include "game/level/levels_manager.h"

#include <string>

#include "engine/runtime/runtime.h"
#include "engine/spline/spline.h"
#include "engine/tween/tweens.h"
#include "engine/ui/text.h"
#include "game/enemies/ai_shooter.h"
#include "game/level/game_manager.h"
#include "game/menu/main_menu_handler.h"

namespace dovra {

namespace {

// An index outside the list and an empty reference both give null, so callers need a single test.
template <class T>
T* At(const std::vector<Ref<T>>& list, int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= list.size()) return nullptr;
  return list[static_cast<size_t>(index)].get();
}

}  // namespace

Levels_Manager* Levels_Manager::Instance(Runtime& rt) {
  return rt.GetStatics<Statics>().Instance.get();
}

LevelObject* Levels_Manager::CurrentLevelObject() {
  if (curLevel < 0 || static_cast<size_t>(curLevel) >= levelObject.size()) return nullptr;
  // This points into the vector, so it must not be kept across a change of levelObject's size.
  return &levelObject[static_cast<size_t>(curLevel)];
}

void Levels_Manager::Awake() {
  auto& s = rt().GetStatics<Statics>();
  // The newest manager wins. OnDestroy clears the registration only if it still names the manager
  // being destroyed, so the old one going away cannot erase the new entry.
  if (Levels_Manager* old = s.Instance.get(); old && old != this) rt().Destroy(old);
  s.Instance = this;

  curLevel = MainMenuHandler::statics(rt()).SelectLevel;
  if (!CurrentLevelObject() || !At(Levels, curLevel))
    rt().log().Error("Dovra Levels_Manager has no level index " + std::to_string(curLevel) + " (" +
                     std::to_string(Levels.size()) + " levels); nothing is activated");
  if (GameObject* start = At(DronePosition, curLevel); start && DronePlayer) {
    DronePlayer->transform().SetPosition(start->transform().position());
    DronePlayer->transform().SetRotation(start->transform().rotation());
  }
  // Scheduled here, at creation, so that the activation is due before anything the scene's
  // Start steps schedule for the same moment (the drone's health set-up reads the shared-health
  // flag the activation sets).
  Schedule(&Levels_Manager::ActivateLevel, kActivationDelay);
}

void Levels_Manager::OnDestroy() {
  auto& s = rt().GetStatics<Statics>();
  if (s.Instance.raw() == this) s.Instance = nullptr;
}

void Levels_Manager::ActivateLevel() {
  if (GameObject* root = At(Levels, curLevel)) root->SetActive(true);
  RefreshKillText();
  LevelObject* level = CurrentLevelObject();
  IsActiveEnemies = level && level->ActiveEnemy;
  if (GameManager* gm = GameManager::Instance(rt()); gm && level) gm->UseSharedHealth = level->IsHealthShare;
}

void Levels_Manager::RefreshKillText() {
  if (!KilledEnemyText) return;
  const LevelObject* level = CurrentLevelObject();
  KilledEnemyText->text = std::to_string(EnemyCount) + "/" + std::to_string(level ? level->EnemyCounter : 0);
}

void Levels_Manager::StartLevel() {
  LevelObject* level = CurrentLevelObject();
  if (!IsActiveEnemies && level) {
    AssignPaths(level->Soldier, level->splineSoldier, level->Target);
    AssignPaths(level->Hummer, level->splineHummer, level->Target);
    AssignPaths(level->Tank, level->splineTank, level->Target);
  }
  if (!IsRotationAlreadySet) {
    IsRotationAlreadySet = true;
    GameObject* aim = At(TargetPosition, curLevel);
    if (DronePlayer && aim)
      TweenLookAt(DronePlayer->transform(), aim->transform().position(), kTurnSeconds).SetEase(Ease::InOutSine);
  }
}

void Levels_Manager::AssignPaths(const std::vector<Ref<AIShooter>>& group, const std::vector<Ref<Spline>>& paths,
                                 const Ref<GameObject>& target) {
  for (size_t i = 0; i < group.size(); ++i) {
    AIShooter* unit = group[i].get();
    Spline* path = i < paths.size() ? paths[i].get() : nullptr;
    // A skipped unit still uses up its place in the timing: if index 1 has no path, units 0 and 2
    // leave at 0 s and 8 s.
    if (!unit || !path) continue;
    unit->spline = path;
    if (target) unit->SetTarget(target.get());
    StartCoroutine(Release(unit, static_cast<double>(i) * kReleaseInterval));
  }
}

Co Levels_Manager::Release(Ref<AIShooter> unit, double delay) {
  if (delay > 0.0) co_await WaitForSeconds(delay);
  // Once the level has ended its enemies stay stopped: a release still due then would revive a
  // unit that LevelEnd or the end notification has just marked dead.
  if (!unit || IsCompleted) co_return;
  unit->gameObject().SetActive(true);
  // Activation can run other code, so the reference is tested again before use.
  if (unit) unit->Active();
}

void Levels_Manager::EnemyKilled() {
  ++EnemyCount;
  RefreshKillText();
  const LevelObject* level = CurrentLevelObject();
  // With a target of 3, kills 1 and 2 return here and the third wins.
  if (!level || EnemyCount < level->EnemyCounter || IsCompleted) return;
  // Set before the controller is told, so a kill or a LevelEnd arriving during that call cannot
  // end the level again.
  IsCompleted = true;
  if (GameManager* gm = GameManager::Instance(rt())) gm->LevelCompleted(true);
}

void Levels_Manager::LevelEnd() {
  if (LevelObject* level = CurrentLevelObject()) {
    for (auto* group : {&level->Tank, &level->Hummer, &level->Soldier})
      for (auto& unit : *group)
        if (unit) unit->IsDead = true;
  }
  if (IsCompleted) return;
  IsCompleted = true;
  if (GameManager* gm = GameManager::Instance(rt())) gm->LevelCompleted(false);
}

void Levels_Manager::ActiveEnemy() {
  // StartLevel assigns no paths while this flag is set. Clearing it lets the groups through, and a
  // drone that has already been turned is not turned again.
  IsActiveEnemies = false;
  StartLevel();
}

void Levels_Manager::LevelActive(bool IsActive) {
  rt().log().Info("Dovra: Working");
  if (GameObject* root = At(Levels, curLevel)) root->SetActive(IsActive);
}

}  // namespace dovra
