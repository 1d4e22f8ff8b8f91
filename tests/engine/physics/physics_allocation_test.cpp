// The physics world must not allocate per step or per query once it runs steadily: the
// counting operator new below sees every allocation of the engine's own code.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

#include "engine/physics/physics_world.h"
#include "engine/physics/scene_physics.h"
#include "engine/runtime/runtime.h"

// The counting operator new/delete below pair malloc with free; g++ 12 at -O3 inlines the
// standard allocator around them and then warns of a mismatch that is not there.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<long> gNewCalls{0};
}  // namespace

// The whole family is replaced: every form allocates with malloc and every delete frees, so
// no block from the library's own operator new (nothrow, array, aligned) reaches free().
namespace {
void* CountedNew(std::size_t size) noexcept {
  gNewCalls.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size ? size : 1);
}
void* CountedNewAligned(std::size_t size, std::align_val_t align) noexcept {
  gNewCalls.fetch_add(1, std::memory_order_relaxed);
  const std::size_t a = static_cast<std::size_t>(align);
  return std::aligned_alloc(a, (size + a - 1) / a * a);
}
}  // namespace

void* operator new(std::size_t size) {
  if (void* p = CountedNew(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  if (void* p = CountedNew(size)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return CountedNew(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return CountedNew(size); }
void* operator new(std::size_t size, std::align_val_t align) {
  if (void* p = CountedNewAligned(size, align)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) {
  if (void* p = CountedNewAligned(size, align)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  return CountedNewAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  return CountedNewAligned(size, align);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }

namespace dovra {
namespace {

TEST(PhysicsAllocation, SteadyStepsAndQueriesAllocateNothing) {
  PhysicsWorld world;
  world.CreateBody({.position = {0, -0.5f, 0},
                    .shapes = {ShapeDef::Box({}, {40, 1, 40})},
                    .restitution = 1});
  world.CreateBody({.position = {5, 1, 0}, .shapes = {ShapeDef::Box({}, {2, 2, 2}, true)}});
  for (int i = 0; i < 10; ++i)
    world.CreateBody({.type = BodyType::Dynamic,
                      .position = {-6.0f + 1.5f * static_cast<float>(i), 2.0f + 0.3f * static_cast<float>(i), 3},
                      .shapes = {ShapeDef::Sphere({}, 0.4f)},
                      .restitution = 1});
  const BodyId sweeper = world.CreateBody({.type = BodyType::Kinematic,
                                           .shapes = {ShapeDef::Sphere({}, 0.5f, true)}});
  std::array<OverlapResult, 64> overlaps;
  std::array<RayHit, 16> hits;

  long events = 0;
  auto run = [&](int steps, int start) {
    for (int i = start; i < start + steps; ++i) {
      // Through the trigger box and the bouncing balls, back and forth.
      const float x = 8 * std::sin(static_cast<float>(i) * 0.05f);
      world.SetPose(sweeper, {x, 1, x > 0 ? 0.0f : 3.0f}, Quat(1, 0, 0, 0));
      world.Step(0.02f);
      events += static_cast<long>(world.TriggerEnters().size() + world.ContactEnters().size() +
                                  world.TriggerExits().size() + world.ContactExits().size());
      (void)world.Raycast({x, 10, 3}, {0, -1, 0}, 20);
      (void)world.RaycastAll({-10, 1, 3}, {1, 0, 0}, 20, kAllLayers, hits);
      (void)world.OverlapSphere({x, 1, 3}, 3, kAllLayers, overlaps, true);
    }
  };
  run(600, 0);  // reaches its largest pair and event counts
  events = 0;
  const long before = gNewCalls.load();
  run(600, 600);
  EXPECT_EQ(gNewCalls.load() - before, 0);
  EXPECT_GT(events, 20);  // the measured steps did report events
}

TEST(PhysicsAllocation, SceneQueriesIntoTheCallersBufferAllocateNothing) {
  Runtime rt;
  rt.InstantiateDefs(Json::parse(R"([
      {"name": "Ground", "components": [{"type": "BoxCollider", "fields": {"size": [40, 1, 40]}}]},
      {"name": "A", "position": [1, 1, 0], "components": [{"type": "Rigidbody"}, {"type": "SphereCollider"}]},
      {"name": "B", "position": [-1, 1, 0], "components": [{"type": "SphereCollider", "fields": {"isTrigger": true}}]},
      {"name": "C", "position": [0, 1, 2], "components": [{"type": "CapsuleCollider"}]}])"),
                     "fixture");
  for (int i = 0; i < 10; ++i) rt.Frame(0.02);
  ScenePhysics& physics = rt.Get<ScenePhysics>();
  std::array<Collider*, 64> found{};
  size_t total = 0;
  auto query = [&] {
    total += physics.OverlapSphere({0, 1, 0}, 5, found);
    if (physics.Raycast({0, 10, 0}, {0, -1, 0}, 20)) ++total;
  };
  query();  // warms up the scratch buffer
  const long before = gNewCalls.load();
  for (int i = 0; i < 100; ++i) query();
  EXPECT_EQ(gNewCalls.load() - before, 0);
  EXPECT_EQ(total, 101u * 5u);  // four colliders and one ray hit per query
}

}  // namespace
}  // namespace dovra
