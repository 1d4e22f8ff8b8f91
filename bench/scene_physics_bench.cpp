// The scene's physics step with level-sized content: 1000 static colliders (ground tiles,
// buildings, soldiers) and 100 flying projectiles, as a fixed step of the runtime costs it
// (pose synchronisation, the world step, pose write-back and contact delivery).
#include <benchmark/benchmark.h>

#include <random>

#include "engine/physics/scene_physics.h"
#include "engine/runtime/runtime.h"

namespace dovra {
namespace {

Json LevelObjects(int statics, int projectiles) {
  std::mt19937 rng(7);
  auto u = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  Json objs = Json::array();
  for (int i = 0; i < statics; ++i)
    objs.push_back({{"name", "S" + std::to_string(i)},
                    {"position", {u(-250, 250), u(0, 5), u(-250, 250)}},
                    {"components", {{{"type", "BoxCollider"}, {"fields", {{"size", {u(1, 10), u(1, 10), u(1, 10)}}}}}}}});
  for (int i = 0; i < projectiles; ++i)
    objs.push_back({{"name", "P" + std::to_string(i)},
                    {"position", {u(-250, 250), 20, u(-250, 250)}},
                    {"components",
                     {{{"type", "Rigidbody"}, {"fields", {{"continuous", true}}}},
                      {{"type", "SphereCollider"}, {"fields", {{"radius", 0.15}}}}}}});
  return objs;
}

void BM_SceneFixedStep(benchmark::State& state) {
  Runtime rt;
  rt.InstantiateDefs(LevelObjects(static_cast<int>(state.range(0)), 100), "bench");
  rt.Get<ScenePhysics>().Flush();
  for (auto _ : state) rt.Frame(0.02);  // exactly one fixed step per frame
  state.counters["bodies"] = static_cast<double>(rt.Get<ScenePhysics>().BodyCount());
}
BENCHMARK(BM_SceneFixedStep)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace dovra
