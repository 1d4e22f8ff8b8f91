// The minigun chain under load: 500 live pooled bullets (content's bullet template:
// MoverBullet, Damage, continuous sphere body) fired by 16 drones' launchers into a level
// (ground and buildings), each bullet that returns to the pool (on a hit or after its
// lifetime) fired again at once, every hit spawning its pooled spark. One iteration = one
// 1/60 s frame of the runtime, its fixed physics steps included. Goals: at most 0.3 ms per
// frame, and no heap allocation per frame once the pools are warm.
//
// Heap allocations are counted by the replaced global operator new below, and the physics
// library's own blocks (btAlignedAlloc, which goes to malloc) through its allocation hook.
#include <benchmark/benchmark.h>

#include <LinearMath/btAlignedAllocator.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/physics/box_collider.h"
#include "engine/runtime/runtime.h"
#include "game/game_types.h"
#include "game/weapons/damage_base.h"
#include "game/weapons/finder_pool.h"
#include "game/weapons/object_pool.h"
#include "game/weapons/object_pool_manager.h"
#include "game/weapons/weapon_launcher.h"
#include "game/weapons/weapon_system_manager.h"

// The counting operator new/delete below pair malloc with free; g++ 12 at -O3 inlines the
// standard allocator around them and then warns of a mismatch that is not there.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

// ------------------------------------------------------------------ allocation counting

namespace {
std::atomic<uint64_t> g_news{0};

void* CountedNew(std::size_t n) {
  g_news.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* CountedNewAligned(std::size_t n, std::align_val_t a) {
  g_news.fetch_add(1, std::memory_order_relaxed);
  const std::size_t al = static_cast<std::size_t>(a);
  if (void* p = std::aligned_alloc(al, (n + al - 1) / al * al)) return p;
  throw std::bad_alloc();
}
std::atomic<uint64_t> g_bulletAllocs{0};
void* BulletAlloc(size_t size, int alignment) {
  g_bulletAllocs.fetch_add(1, std::memory_order_relaxed);
  const size_t al = static_cast<size_t>(alignment < 16 ? 16 : alignment);
  return std::aligned_alloc(al, (size + al - 1) / al * al);
}
void BulletFree(void* p) { std::free(p); }
// Installed before any Bullet object exists, so every block it frees came from BulletAlloc.
const bool g_bulletHooked = (btAlignedAllocSetCustomAligned(BulletAlloc, BulletFree), true);
}  // namespace

void* operator new(std::size_t n) { return CountedNew(n); }
void* operator new[](std::size_t n) { return CountedNew(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  g_news.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  g_news.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n ? n : 1);
}
void* operator new(std::size_t n, std::align_val_t a) { return CountedNewAligned(n, a); }
void* operator new[](std::size_t n, std::align_val_t a) { return CountedNewAligned(n, a); }
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  try {
    return CountedNewAligned(n, a);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  try {
    return CountedNewAligned(n, a);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace dovra {
namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kLiveBullets = 500;
constexpr int kLaunchers = 16;

struct Range {
  Runtime rt;
  TemplateRef bullet;
  ObjectPoolManager* pool = nullptr;
  std::vector<WeaponLauncher*> launchers;
  double sweep = 0.0;
  uint64_t fired = 0;

  static RuntimeDef Def() {
    RuntimeDef def;
    def.seed = 11;
    def.registerTypes = RegisterGameTypes;
    return def;
  }

  explicit Range(bool hitEffects) : rt(Def()) {
    benchmark::DoNotOptimize(g_bulletHooked);
    rt.log().SetConsoleEnabled(false);
    GameObject* sys = rt.CreateObject("WeaponSystem");
    sys->SetActive(false);
    pool = sys->AddComponent<ObjectPoolManager>();
    sys->AddComponent<FinderPool>();
    sys->AddComponent<WeaponSystemManager>();
    sys->SetActive(true);

    // The level: a 600 m ground and 120 buildings.
    GameObject* ground = rt.CreateObject("Ground");
    ground->transform().SetPosition(Vec3(0.0f, -0.5f, 0.0f));
    ground->AddComponent<BoxCollider>()->size = Vec3(600.0f, 1.0f, 600.0f);
    Random& rnd = rt.random();
    for (int i = 0; i < 120; ++i) {
      GameObject* b = rt.CreateObject("Building" + std::to_string(i));
      b->tag = "Enemy";
      const Vec3 size(rnd.Range(4.0f, 16.0f), rnd.Range(4.0f, 30.0f), rnd.Range(4.0f, 16.0f));
      const float a = rnd.Range(0.0f, 6.2831f), r = rnd.Range(40.0f, 260.0f);
      b->transform().SetPosition(Vec3(std::sin(a) * r, size.y * 0.5f, std::cos(a) * r));
      b->AddComponent<BoxCollider>()->size = size;
    }

    // Drones over the level, 15 to 40 m up, each with its minigun launcher; together they fire
    // as many rounds per frame as bring the count of bullets in the air back to 500.
    bullet = rt.assets().Template("templates/projectiles/bullet.json");
    if (!hitEffects) {  // the same bullet without its sparks: the projectiles' own cost
      nlohmann::json def = *bullet.def;
      for (auto& c : def["components"])
        if (c["type"] == "Damage") c["fields"]["Effect"] = nlohmann::json::array();
      bullet = TemplateRef{"bench/bullet_without_effects.json", std::make_shared<const nlohmann::json>(std::move(def))};
    }
    for (int i = 0; i < kLaunchers; ++i) {
      GameObject* drone = rt.CreateObject("Drone" + std::to_string(i));
      drone->tag = "Player";
      const float a = 6.2831f * static_cast<float>(i) / kLaunchers;
      drone->transform().SetPosition(Vec3(std::sin(a) * 120.0f, rnd.Range(15.0f, 40.0f), std::cos(a) * 120.0f));
      drone->AddComponent<BoxCollider>()->size = Vec3(1.0f, 0.4f, 1.0f);
      GameObject* gun = rt.CreateObject("Gun", &drone->transform());
      gun->transform().SetLocalPosition(Vec3(0.0f, -0.5f, 0.0f));
      auto* l = gun->AddComponent<WeaponLauncher>();
      l->Missile = bullet;
      l->IgnoreTag = {"Player"};
      l->FireRate = 0.0f;  // a shot every frame
      l->Spread = 6.0f;
      l->AmmoMax = 1000000000;
      l->NumBullet = 0;
      launchers.push_back(l);
    }
    for (int i = 0; i < 2400; ++i) Frame();  // 40 s: pools filled, bullets and sparks in steady flow
  }

  int LiveBullets() const {
    int n = 0;
    for (const auto& ref : pool->usedObject)
      if (const ObjectPool* p = ref.get(); p && p->Active && p->Template.def == bullet.def) ++n;
    return n;
  }

  void Frame() {
    // Each launcher sweeps around its drone, aimed from slightly up to 35° down.
    sweep += kFrame;
    int missing = kLiveBullets - LiveBullets();
    for (int i = 0; i < kLaunchers; ++i) {
      WeaponLauncher* l = launchers[static_cast<size_t>(i)];
      const float yaw = static_cast<float>(sweep * 0.7) + 2.4f * static_cast<float>(i);
      const float pitch = 0.3f + 0.33f * std::sin(static_cast<float>(sweep * 1.3) + static_cast<float>(i));
      const Vec3 dir(std::sin(yaw) * std::cos(pitch), -std::sin(pitch) + 0.05f, std::cos(yaw) * std::cos(pitch));
      l->transform().SetRotation(LookRotation(dir));
      const int share = (missing + (kLaunchers - 1 - i)) / (kLaunchers - i);
      l->NumBullet = share;
      missing -= share;
      fired += static_cast<uint64_t>(share);
      if (share > 0) l->Shoot();
    }
    rt.Frame(kFrame);
  }

  int LiveOf(const char* name) const {
    int n = 0;
    for (GameObject* r : rt.Roots())
      if (r->name == name && r->activeInHierarchy()) ++n;
    return n;
  }
};

Range& SharedRange() {
  static Range range(true);
  return range;
}

void Report(benchmark::State& state, Range& range, uint64_t fired0) {
  state.counters["bullets_live"] = range.LiveBullets();
  state.counters["sparks_live"] = range.LiveOf("HitSpark");
  state.counters["fired_per_frame"] =
      static_cast<double>(range.fired - fired0) / static_cast<double>(state.iterations());
  state.counters["pooled_objects"] = static_cast<double>(range.pool->usedObject.size());
}

void BM_ProjectileFrame(benchmark::State& state) {
  Range& range = SharedRange();
  const uint64_t fired0 = range.fired;
  for (auto _ : state) range.Frame();
  Report(state, range, fired0);
}
BENCHMARK(BM_ProjectileFrame)->Unit(benchmark::kMicrosecond)->Iterations(1200)->Repetitions(3);

// A sustained burst after warm-up: heap allocations per frame. Registered before the other
// range is made: two runtimes on one thread share the free lists of sequence frames.
void BM_BurstAllocationsPerFrame(benchmark::State& state) {
  Range& range = SharedRange();
  for (int i = 0; i < 120; ++i) range.Frame();
  const uint64_t news0 = g_news.load(), bt0 = g_bulletAllocs.load(), fired0 = range.fired;
  for (auto _ : state) range.Frame();
  const double frames = static_cast<double>(state.iterations());
  state.counters["allocations_per_frame"] = static_cast<double>(g_news.load() - news0) / frames;
  state.counters["bullet_allocations_per_frame"] = static_cast<double>(g_bulletAllocs.load() - bt0) / frames;
  state.counters["fired_per_frame"] = static_cast<double>(range.fired - fired0) / frames;
}
BENCHMARK(BM_BurstAllocationsPerFrame)->Unit(benchmark::kMicrosecond)->Iterations(1200);

// The same bullets with no hit effect: the 500 projectiles and their physics alone.
void BM_ProjectileFrameWithoutEffects(benchmark::State& state) {
  static Range range(false);
  const uint64_t fired0 = range.fired;
  for (auto _ : state) range.Frame();
  Report(state, range, fired0);
}
BENCHMARK(BM_ProjectileFrameWithoutEffects)->Unit(benchmark::kMicrosecond)->Iterations(1200)->Repetitions(3);

}  // namespace
}  // namespace dovra
