// A battle frame: 200 enemies (soldiers, armoured cars, tanks from their templates) walking
// their paths and firing pooled enemy bullets at the drone, about 500 bombs in the air through
// the object pool, and every bomb that lands setting off a pooled explosion effect (area damage
// to the enemy receivers, pushes, ground dust). The argument is the battle's size: N such
// battles side by side on one ground in one world, each around its own drone (N times the
// enemies, bombs and explosions, each as crowded as the first).
// Goals: at most 0.65 ms of logic and physics per frame at 60 frames per second for /2, which
// costs at most 2.1 times /1; /4 at most 4.3 times /1.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/physics/box_collider.h"
#include "engine/runtime/runtime.h"
#include "engine/spline/spline.h"
#include "game/drone/player_health.h"
#include "game/enemies/ai_shooter.h"
#include "game/game_types.h"
#include "game/weapons/damage_base.h"
#include "game/weapons/damage_manager.h"
#include "game/weapons/finder_pool.h"
#include "game/weapons/object_pool.h"
#include "game/weapons/object_pool_manager.h"
#include "game/weapons/pooled_spawn.h"
#include "game/weapons/weapon_system_manager.h"

namespace dovra {
namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kEnemies = 200;
constexpr int kBombsPerFrame = 3;  // a bomb falls about 2.9 s from 40 m: about 500 in the air
constexpr float kTile = 400.0f;    // metres between the centres of two battles

struct Battle {
  Runtime rt;
  TemplateRef bomb;
  std::vector<GameObject*> drones;  // one per battle
  std::vector<AIShooter*> units;

  static RuntimeDef Def() {
    RuntimeDef def;
    def.seed = 7;
    def.registerTypes = RegisterGameTypes;
    return def;
  }

  Battle(int bombsPerFrame, int size) : rt(Def()), bombsPerFrame_(bombsPerFrame) {
    for (int k = 0; k < size; ++k) tiles_.push_back(Vec3(float(k) * kTile, 0.0f, 0.0f));
    GameObject* sys = rt.CreateObject("WeaponSystem");
    sys->SetActive(false);
    sys->AddComponent<ObjectPoolManager>();
    sys->AddComponent<FinderPool>();
    sys->AddComponent<WeaponSystemManager>();
    sys->SetActive(true);
    GameObject* ground = rt.CreateObject("Ground");
    ground->transform().SetPosition(Vec3(float(size - 1) * kTile * 0.5f, -0.5f, 0.0f));
    ground->AddComponent<BoxCollider>()->size = Vec3(600.0f + float(size - 1) * kTile, 1.0f, 600.0f);

    for (const Vec3& tile : tiles_) {
      drones.push_back(rt.Instantiate(rt.assets().Template("templates/drone/wingman.json"), tile + Vec3(0.0f, 30.0f, 0.0f),
                                      Quat(1.0f, 0.0f, 0.0f, 0.0f)));
      drones.back()->GetComponent<PlayerHealth>()->maxHealth = 1000000000;
    }

    // The drone's bomb with the explosion effect as its hit effect for every drone.
    nlohmann::json def = *rt.assets().Template("templates/projectiles/bomb.json").def;
    for (auto& c : def["components"])
      if (c["type"] == "Damage") c["fields"]["Effect"] = nlohmann::json::array();
    for (auto& c : def["components"])
      if (c["type"] == "Damage")
        for (int i = 0; i < 6; ++i) c["fields"]["Effect"].push_back({{"template", "templates/effects/explosion.json"}});
    bomb = TemplateRef{"bench/battle_bomb.json", std::make_shared<const nlohmann::json>(std::move(def))};

    const char* kinds[] = {"templates/enemies/soldier.json", "templates/enemies/armoured_car.json",
                           "templates/enemies/tank.json"};
    Random& rnd = rt.random();
    for (int i = 0; i < kEnemies * size; ++i) {
      const int kind = i % kEnemies < 120 ? 0 : (i % kEnemies < 170 ? 1 : 2);
      const Vec3 centre = tiles_[size_t(i / kEnemies)];
      const float a = rnd.Range(0.0f, 6.2831f);
      const float r0 = rnd.Range(60.0f, 140.0f);
      const Vec3 start(std::sin(a) * r0, 0.0f, std::cos(a) * r0);
      GameObject* pathObj = rt.CreateObject("Path" + std::to_string(i));
      auto* path = pathObj->AddComponent<Spline>();
      // A long weaving road toward the drone and past it: everyone walks for the whole run.
      for (int k = 0; k < 6; ++k) {
        const float f = static_cast<float>(k) / 5.0f;
        const Vec3 p = start * (1.0f - 2.0f * f) + Vec3(std::cos(a), 0.0f, -std::sin(a)) * (8.0f * std::sin(f * 9.0f));
        path->points.push_back(centre + p);
      }
      GameObject* unit = rt.Instantiate(rt.assets().Template(kinds[kind]), centre + start, Quat(1.0f, 0.0f, 0.0f, 0.0f));
      unit->GetComponent<DamageManager>()->HP = 1000000000;
      auto* shooter = unit->GetComponent<AIShooter>();
      shooter->spline = path;
      shooter->SetTarget(drones[size_t(i / kEnemies)]);
      shooter->IsMoveOnSpline = true;
      shooter->IsReadyFire = true;  // walking and shooting at once
      shooter->Active();
      units.push_back(shooter);
    }
    // Pools filled: bombs fall for about 3 s and their explosions last 3 s more.
    for (int i = 0; i < 600; ++i) Frame();
  }

  void Frame() {
    Random& rnd = rt.random();
    for (const Vec3& tile : tiles_)
      for (int b = 0; b < bombsPerFrame_; ++b) {
        const Vec3 at(rnd.Range(-120.0f, 120.0f), 40.0f, rnd.Range(-120.0f, 120.0f));
        SpawnPooledOrCreate(rt, bomb, tile + at, LookRotation(Vec3(0.0f, -1.0f, 0.0f), Vec3(0.0f, 0.0f, 1.0f)));
      }
    rt.Frame(kFrame);
  }

  int bombsPerFrame_;  // per battle
  std::vector<Vec3> tiles_;  // the centre of each battle

  int LiveOf(const char* name) const {
    int n = 0;
    for (GameObject* r : rt.Roots())
      if (r->name == name && r->activeInHierarchy()) ++n;
    return n;
  }
};

void Report(benchmark::State& state, Battle& battle) {
  int walking = 0, shots = 0;
  for (AIShooter* u : battle.units) {
    walking += u->IsMoveOnSpline ? 1 : 0;
    shots += u->shotsFired();
  }
  state.counters["walking"] = walking;
  state.counters["bombs_in_air"] = battle.LiveOf("Bomb");
  state.counters["enemy_bullets"] = battle.LiveOf("EnemyBullet");
  state.counters["explosions_live"] = battle.LiveOf("Explosion");
  state.counters["shots_total"] = shots;
}

// The whole battle, at 1, 2 and 4 times its size.
void BM_BattleFrame(benchmark::State& state) {
  Battle battle(kBombsPerFrame, int(state.range(0)));
  for (auto _ : state) battle.Frame();
  Report(state, battle);
}
BENCHMARK(BM_BattleFrame)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(600);

// The enemies' share: the same 200 units walking and firing, no bombs.
void BM_EnemiesOnlyFrame(benchmark::State& state) {
  static Battle battle(0, 1);
  for (auto _ : state) battle.Frame();
  Report(state, battle);
}
BENCHMARK(BM_EnemiesOnlyFrame)->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace
}  // namespace dovra
