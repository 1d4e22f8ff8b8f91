/*
 * Builds the objects of a wave test in code and keeps raw pointers to them for checking.
 * AddController and AddWaves work separately, and a test may call either or both. Each makes its
 * holder inactive, fills in the component's fields and switches the holder on last, so the
 * managers start with complete data. Released reads the soldiers that AddWaves recorded, so it
 * needs that call first.
 */
#pragma once
// A small free-mode scene built in code for the wave tests: optionally the free-mode controller
// with its end panels, and the wave manager with one drone and the waves the test asks for, each
// with soldiers on straight paths.
#include <string>
#include <vector>

#include "../level/level_test_scene.h"
#include "engine/spline/spline.h"
#include "engine/ui/text.h"
#include "game/enemies/ai_shooter.h"
#include "game/freemode/free_mode_enemy_manager.h"
#include "game/freemode/free_mode_manager.h"

namespace dovra::testing {

struct WaveSetup {
  int soldiers = 3;
  // Becomes the wave's EnemyCount and is independent of soldiers, so a wave can ask for fewer
  // kills than it has units.
  int kills = 3;
  float interval = 3.0f;
};

class WaveTestScene {
 public:
  WaveTestScene() : rt(GameRuntimeDef()) {}

  // The free-mode controller with one objective per wave (no voice-over: typing ends at once).
  FreeModeManager* AddController(int waves) {
    GameObject* holder = MakeInactive(rt, "FreeModeManager");
    fm = holder->AddComponent<FreeModeManager>();
    completed = MakeInactive(rt, "CompletedPanel");
    failed = MakeInactive(rt, "FailedPanel");
    fm->CompletedPanel = completed;
    fm->FailedPanel = failed;
    for (int w = 0; w < waves; ++w) fm->message.push_back("Wave " + std::to_string(w + 1));
    // Both handlers capture this, so the scene must stay where it was built: a copy or move would
    // leave them counting in the old object.
    fm->OnEndGameEvent.Subscribe([this](Component*, const EventArgs&) { ++endEvents; });
    fm->OnStartGameEvent.Subscribe([this](Component*, const EventArgs&) { ++startEvents; });
    holder->SetActive(true);
    return fm;
  }

  FreeModeEnemyManager* AddWaves(const std::vector<WaveSetup>& setups) {
    GameObject* holder = MakeInactive(rt, "FreeModeEnemyManager");
    wm = holder->AddComponent<FreeModeEnemyManager>();
    drone = rt.CreateObject("PlayerDrone", &holder->transform());
    wm->DronePlayer = drone;
    killText = rt.CreateObject("KillText")->AddComponent<Text>();
    wm->KilledEnemyText = killText;
    for (size_t w = 0; w < setups.size(); ++w) {
      const WaveSetup& setup = setups[w];
      GameObject* root = MakeInactive(rt, "Wave" + std::to_string(w + 1), &holder->transform());
      GameObject* start = rt.CreateObject("DroneStart", &root->transform());
      // Waves stand 10 apart along x: the third one (w = 2) starts the drone at (20, 30, 0) and
      // aims at (20, 30, 60).
      start->transform().SetLocalPosition(Vec3(float(w) * 10.0f, 30.0f, 0.0f));
      start->transform().SetLocalEulerAngles(Vec3(0.0f, 90.0f, 0.0f));
      GameObject* aim = rt.CreateObject("AimPoint", &root->transform());
      aim->transform().SetLocalPosition(Vec3(float(w) * 10.0f, 30.0f, 60.0f));
      EnemyWave wave;
      wave.Wave = root;
      wave.DronePosition = start;
      wave.TargetPosition = aim;
      wave.Target = drone;
      wave.EnemyCount = setup.kills;
      std::vector<AIShooter*> waveUnits;
      for (int i = 0; i < setup.soldiers; ++i) {
        GameObject* path = rt.CreateObject("Path" + std::to_string(i + 1), &root->transform());
        auto* spline = path->AddComponent<Spline>();
        spline->points = {Vec3(float(i) * 5.0f, 0.0f, 80.0f), Vec3(float(i) * 5.0f, 0.0f, 40.0f)};
        GameObject* unitObj = MakeInactive(rt, "Soldier" + std::to_string(i + 1), &root->transform());
        auto* unit = unitObj->AddComponent<AIShooter>();
        unit->MaxBullets = 5;
        // Enemies and Splines are filled together, so index i pairs a soldier with its own path.
        wave.Enemies.push_back(unit);
        wave.Splines.push_back(spline);
        waveUnits.push_back(unit);
      }
      // Kept apart from the wave, which is moved away next; units[w][i] is soldier i of wave w,
      // both counted from 0.
      units.push_back(waveUnits);
      wm->enemyWaves.push_back(std::move(wave));
      wm->EnemySpwanTime.push_back(setup.interval);
    }
    holder->SetActive(true);
    return wm;
  }

  // Both indexes are unchecked. A unit counts as released when it is switched on, has a full
  // magazine and has been given a spline.
  bool Released(int wave, int unit) const {
    const AIShooter* u = units[size_t(wave)][size_t(unit)];
    return u->gameObject().activeSelf() && u->Bullet == u->MaxBullets && u->spline;
  }

  // Declared first, so it is destroyed after the other members.
  Runtime rt;
  FreeModeManager* fm = nullptr;
  FreeModeEnemyManager* wm = nullptr;
  GameObject* drone = nullptr;
  GameObject* completed = nullptr;
  GameObject* failed = nullptr;
  Text* killText = nullptr;
  std::vector<std::vector<AIShooter*>> units;
  int endEvents = 0;
  int startEvents = 0;
};

}  // namespace dovra::testing
