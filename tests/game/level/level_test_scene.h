#pragma once
// A small level-mode scene built in code for the level content tests: a level controller with
// its end panels and time display, a content manager with one drone and the levels the test
// asks for, each with a group of soldiers on straight paths.
#include <cmath>
#include <string>
#include <vector>

#include "engine/runtime/runtime.h"
#include "engine/spline/spline.h"
#include "engine/ui/text.h"
#include "game/enemies/ai_shooter.h"
#include "game/game_types.h"
#include "game/level/game_manager.h"
#include "game/level/levels_manager.h"
#include "game/menu/main_menu_handler.h"

namespace dovra::testing {

inline RuntimeDef GameRuntimeDef() {
  RuntimeDef def;
  def.registerTypes = RegisterGameTypes;
  return def;
}

inline void RunFor(Runtime& rt, double seconds, double dt = 0.02) {
  const int frames = static_cast<int>(std::lround(seconds / dt));
  for (int i = 0; i < frames; ++i) rt.Frame(dt);
}

inline GameObject* MakeInactive(Runtime& rt, const std::string& name, Transform* parent = nullptr) {
  GameObject* o = rt.CreateObject(name, parent);
  o->SetActive(false);
  return o;
}

struct LevelSetup {
  int soldiers = 3;
  int kills = 3;
  bool activeEnemy = false;
  bool healthShare = false;
};

class LevelTestScene {
 public:
  explicit LevelTestScene(int selectLevel = 0) : rt(GameRuntimeDef()) {
    MainMenuHandler::statics(rt).SelectLevel = selectLevel;
  }

  // The level controller with its completed and failed panels and its time display.
  GameManager* AddController() {
    GameObject* holder = MakeInactive(rt, "GameManager");
    gm = holder->AddComponent<GameManager>();
    completed = MakeInactive(rt, "CompletedPanel");
    failed = MakeInactive(rt, "FailedPanel");
    timeBar = MakeInactive(rt, "TimeBar");
    timeText = rt.CreateObject("TimeText")->AddComponent<Text>();
    gm->CompletedPanel = completed;
    gm->FailedPanel = failed;
    gm->TimeBar = timeBar;
    gm->TimeText = timeText;
    gm->LevelReward.assign(15, 100);
    gm->OnEndGameEvent.Subscribe([this](Component*, const EventArgs&) { ++endEvents; });
    holder->SetActive(true);
    return gm;
  }

  // The content manager with one level root per level description; created active (its creation steps run).
  Levels_Manager* AddLevels(const std::vector<LevelSetup>& setups) {
    GameObject* holder = MakeInactive(rt, "Levels_Manager");
    lm = holder->AddComponent<Levels_Manager>();
    drone = rt.CreateObject("PlayerDrone", &holder->transform());
    lm->DronePlayer = drone;
    killText = rt.CreateObject("KillText")->AddComponent<Text>();
    lm->KilledEnemyText = killText;
    for (size_t l = 0; l < setups.size(); ++l) {
      const LevelSetup& setup = setups[l];
      const std::string name = "Level" + std::to_string(l + 1);
      GameObject* root = MakeInactive(rt, name, &holder->transform());
      GameObject* start = rt.CreateObject("DroneStart", &root->transform());
      start->transform().SetLocalPosition(Vec3(float(l) * 10.0f, 30.0f, 0.0f));
      start->transform().SetLocalEulerAngles(Vec3(0.0f, 90.0f, 0.0f));
      GameObject* aim = rt.CreateObject("AimPoint", &root->transform());
      aim->transform().SetLocalPosition(Vec3(float(l) * 10.0f, 30.0f, 60.0f));
      LevelObject record;
      record.EnemyCounter = setup.kills;
      record.Target = drone;
      record.ActiveEnemy = setup.activeEnemy;
      record.IsHealthShare = setup.healthShare;
      std::vector<AIShooter*> levelUnits;
      for (int i = 0; i < setup.soldiers; ++i) {
        GameObject* path = rt.CreateObject("Path" + std::to_string(i + 1), &root->transform());
        auto* spline = path->AddComponent<Spline>();
        spline->points = {Vec3(float(i) * 5.0f, 0.0f, 80.0f), Vec3(float(i) * 5.0f, 0.0f, 40.0f)};
        GameObject* unitObj = MakeInactive(rt, "Soldier" + std::to_string(i + 1), &root->transform());
        auto* unit = unitObj->AddComponent<AIShooter>();
        unit->MaxBullets = 5;
        record.Soldier.push_back(unit);
        record.splineSoldier.push_back(spline);
        levelUnits.push_back(unit);
      }
      units.push_back(levelUnits);
      lm->DronePosition.push_back(start);
      lm->TargetPosition.push_back(aim);
      lm->Levels.push_back(root);
      lm->levelObject.push_back(std::move(record));
    }
    holder->SetActive(true);
    return lm;
  }

  // Released by the manager: the unit's object is on and its magazine was filled by Active().
  bool Released(int level, int unit) const {
    const AIShooter* u = units[size_t(level)][size_t(unit)];
    return u->gameObject().activeSelf() && u->Bullet == u->MaxBullets && u->spline;
  }

  Runtime rt;
  GameManager* gm = nullptr;
  Levels_Manager* lm = nullptr;
  GameObject* drone = nullptr;
  GameObject* completed = nullptr;
  GameObject* failed = nullptr;
  GameObject* timeBar = nullptr;
  Text* timeText = nullptr;
  Text* killText = nullptr;
  std::vector<std::vector<AIShooter*>> units;
  int endEvents = 0;
};

}  // namespace dovra::testing
