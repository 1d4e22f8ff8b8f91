// Physics world costs in a level-sized world: ~1000 static colliders (terrain tiles and
// buildings as boxes, soldiers as capsules). Goals: a ray cast at most 1 µs (median);
// a step with 500 continuous projectiles and an explosion-sized overlap query as measured.
#include <benchmark/benchmark.h>

#include <array>
#include <random>
#include <vector>

#include "engine/physics/physics_world.h"

namespace dovra {
namespace {

constexpr uint32_t kTerrainLayer = 0, kBuildingLayer = 1, kSoldierLayer = 2, kProjectileLayer = 3;
constexpr float kLevelHalf = 250;  // a 500 m × 500 m level

struct Level {
  PhysicsWorld world;
  std::mt19937 rng{12345};

  float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }

  Level() {
    uint64_t id = 1;
    // 20 × 20 terrain tiles of 25 m, uneven heights.
    for (int x = 0; x < 20; ++x)
      for (int z = 0; z < 20; ++z) {
        const float h = Uniform(0.5f, 3.0f);
        world.CreateBody({.position = {-kLevelHalf + 12.5f + 25.0f * x, h * 0.5f - 2, -kLevelHalf + 12.5f + 25.0f * z},
                          .shapes = {ShapeDef::Box({}, {25, h, 25})},
                          .layer = kTerrainLayer,
                          .userId = id++});
      }
    // 300 buildings, turned at random.
    for (int i = 0; i < 300; ++i) {
      const Vec3 size(Uniform(4, 20), Uniform(3, 30), Uniform(4, 20));
      world.CreateBody({.position = {Uniform(-kLevelHalf, kLevelHalf), size.y * 0.5f, Uniform(-kLevelHalf, kLevelHalf)},
                        .rotation = glm::angleAxis(Uniform(0, 6.283f), Vec3(0, 1, 0)),
                        .shapes = {ShapeDef::Box({}, size)},
                        .layer = kBuildingLayer,
                        .userId = id++});
    }
    // 300 soldiers standing on the ground.
    for (int i = 0; i < 300; ++i) {
      world.CreateBody({.position = {Uniform(-kLevelHalf, kLevelHalf), 1, Uniform(-kLevelHalf, kLevelHalf)},
                        .shapes = {ShapeDef::Capsule({0, 0, 0}, 0.4f, 1.8f)},
                        .layer = kSoldierLayer,
                        .userId = id++});
    }
  }
};

Level& SharedLevel() {
  static Level level;
  return level;
}

struct Ray {
  Vec3 origin, direction;
};

std::vector<Ray> AimRays(Level& level, int count) {
  std::vector<Ray> rays;
  for (int i = 0; i < count; ++i) {
    // From a drone 30–60 m up, aiming down at a point of the level.
    const Vec3 origin(level.Uniform(-200, 200), level.Uniform(30, 60), level.Uniform(-200, 200));
    const Vec3 target(origin.x + level.Uniform(-80, 80), 0, origin.z + level.Uniform(-80, 80));
    rays.push_back({origin, glm::normalize(target - origin)});
  }
  return rays;
}

void BM_RaycastAim(benchmark::State& state) {
  Level& level = SharedLevel();
  const std::vector<Ray> rays = AimRays(level, 1024);
  size_t i = 0, hits = 0;
  for (auto _ : state) {
    const Ray& r = rays[i++ & 1023];
    const auto hit = level.world.Raycast(r.origin, r.direction, 500);
    hits += hit.has_value();
    benchmark::DoNotOptimize(hit);
  }
  state.counters["hit_ratio"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RaycastAim)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_RaycastHorizontal(benchmark::State& state) {
  // Long shots across the level at soldier height: the worst case, many boxes along the ray.
  Level& level = SharedLevel();
  std::vector<Ray> rays;
  for (int i = 0; i < 1024; ++i) {
    const float a = level.Uniform(0, 6.283f);
    rays.push_back({{level.Uniform(-200, 200), 1.2f, level.Uniform(-200, 200)},
                    {std::cos(a), level.Uniform(-0.02f, 0.02f), std::sin(a)}});
  }
  size_t i = 0;
  for (auto _ : state) {
    const Ray& r = rays[i++ & 1023];
    benchmark::DoNotOptimize(level.world.Raycast(r.origin, r.direction, 500));
  }
}
BENCHMARK(BM_RaycastHorizontal)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_RaycastSoldiersOnly(benchmark::State& state) {
  Level& level = SharedLevel();
  const std::vector<Ray> rays = AimRays(level, 1024);
  size_t i = 0;
  for (auto _ : state) {
    const Ray& r = rays[i++ & 1023];
    benchmark::DoNotOptimize(level.world.Raycast(r.origin, r.direction, 500, LayerBit(kSoldierLayer)));
  }
}
BENCHMARK(BM_RaycastSoldiersOnly)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_OverlapSphere(benchmark::State& state) {
  Level& level = SharedLevel();
  const float radius = static_cast<float>(state.range(0));
  std::vector<Vec3> centres;
  for (int i = 0; i < 1024; ++i)
    centres.push_back({level.Uniform(-200, 200), level.Uniform(0, 5), level.Uniform(-200, 200)});
  std::array<OverlapResult, 64> out;
  size_t i = 0, found = 0;
  for (auto _ : state) {
    found += level.world.OverlapSphere(centres[i++ & 1023], radius, kAllLayers, out);
    benchmark::DoNotOptimize(out);
  }
  state.counters["colliders"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_OverlapSphere)->Arg(10)->Arg(20)->Repetitions(5)->ReportAggregatesOnly(true);

// 500 projectiles (0.1 m continuous spheres at 80 m/s) flying through the level; each is
// recycled after 1.5 s as a pool would. One iteration = one 0.02 s step.
void BM_Step500Projectiles(benchmark::State& state) {
  Level level;
  struct Projectile {
    BodyId id;
    float age;
  };
  std::vector<Projectile> shots;
  auto launch = [&](BodyId id) {
    const Vec3 from(level.Uniform(-200, 200), level.Uniform(2, 40), level.Uniform(-200, 200));
    const float a = level.Uniform(0, 6.283f);
    level.world.SetPose(id, from, Quat(1, 0, 0, 0));
    level.world.SetLinearVelocity(id, Vec3(std::cos(a), level.Uniform(-0.3f, 0.05f), std::sin(a)) * 80.0f);
    level.world.SetAngularVelocity(id, Vec3(0.0f));
  };
  for (int i = 0; i < 500; ++i) {
    const BodyId id = level.world.CreateBody({.type = BodyType::Dynamic,
                                              .shapes = {ShapeDef::Sphere({}, 0.1f)},
                                              .mass = 0.2f,
                                              .continuous = true,
                                              .layer = kProjectileLayer,
                                              .userId = 100000u + static_cast<uint64_t>(i)});
    launch(id);
    shots.push_back({id, level.Uniform(0, 1.5f)});
  }
  for (int i = 0; i < 50; ++i) level.world.Step(0.02f);  // reach a steady mix
  size_t contacts = 0;
  for (auto _ : state) {
    for (Projectile& p : shots) {
      p.age += 0.02f;
      if (p.age > 1.5f) {
        p.age = 0;
        launch(p.id);
      }
    }
    level.world.Step(0.02f);
    contacts += level.world.ContactEnters().size();
  }
  state.counters["contact_enters_per_step"] =
      static_cast<double>(contacts) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Step500Projectiles)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);

// The level alone: the fixed cost of a step with nothing moving.
void BM_StepStaticLevel(benchmark::State& state) {
  Level level;
  for (auto _ : state) level.world.Step(0.02f);
}
BENCHMARK(BM_StepStaticLevel)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace dovra
