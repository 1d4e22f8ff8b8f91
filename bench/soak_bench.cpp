// Hours of simulated play in one runtime: the three gameplay scenes in turn, each played through
// its objective panel, firing the gun and dropping bombs, lost and retried, then the next scene
// loaded. Reports the heap in use (glibc's count of allocated bytes) after the warm-up and at
// the end; goal: flat, that is no growth per restart beyond noise.
//
//   build/release/bench/bench_soak_bench                 # 2 simulated hours
//   build/release/bench/bench_soak_bench --benchmark_filter=/8   # 8 hours
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "engine/runtime/runtime.h"
#include "game/game_types.h"
#include "game/services/boot_services.h"
#include "sim/scenario_steps.h"
#include "sim/trace_writer.h"

namespace dovra {
namespace {

constexpr double kFrame = 1.0 / 60.0;

double HeapInUse() { return static_cast<double>(mallinfo2().uordblks); }

// Swallows the trace: only the game's memory is of interest.
class NullBuffer : public std::streambuf {
 protected:
  int overflow(int c) override { return c; }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

struct SceneChoice {
  const char* scene;
  int mode;
  int level;
};
constexpr SceneChoice kScenes[] = {{"GamePlayScene", 0, 0}, {"GamePlayScene2", 1, 2}, {"GamePlayScene3", 2, 1}};

// One play of a level: objective panel, gun fire, bombs, a loss and its Retry (the restart).
const Json& PlayOnce() {
  static const Json steps = Json::parse(R"([
    {"run": 3.0},
    {"call": "GameManager.TopToContinueBtn"},
    {"run": 1.0},
    {"pointer": "down", "id": 0, "x": 1080, "y": 120},
    {"run": 2.0},
    {"pointer": "up", "id": 0, "x": 1080, "y": 120},
    {"click": "Canvas/IntractableUI/WeaponPanel/WeaponButton1"},
    {"run": 0.5},
    {"click": "Canvas/IntractableUI/WeaponPanel/LaunchButton"},
    {"run": 3.0},
    {"call": "GameManager.LevelCompleted", "arg": false},
    {"run": 4.2},
    {"click": "Canvas/FailedPanel/RetryButton"},
    {"frames": 3}
  ])");
  return steps;
}

struct Soak {
  NullBuffer nothing;
  std::ostream traceOut{&nothing};
  Runtime rt{Def()};
  TraceWriter trace{traceOut, rt};
  ScenarioSteps steps{rt, "", trace, kFrame};
  long restarts = 0;

  static RuntimeDef Def() {
    RuntimeDef def;
    def.seed = 5;
    def.registerTypes = RegisterGameTypes;
    return def;
  }

  Soak() {
    rt.log().SetConsoleEnabled(false);
    rt.prefs().SetInt("DroneShow", 1);
    rt.prefs().SetInt("CompletedTutorial", 1);
    CreateBootServices(rt);
    for (int i = 0; i < static_cast<int>(kSplashSeconds / kFrame); ++i) rt.Frame(kFrame);
  }

  void Open(const SceneChoice& c) {
    steps.ApplyStatics({{"MainMenuHandler.SelectMode", c.mode}, {"MainMenuHandler.SelectLevel", c.level}});
    if (!rt.LoadSceneFile(std::string("scenes/") + c.scene + ".json"))
      throw std::runtime_error(std::string("cannot open ") + c.scene);
  }

  // Plays each scene `retries` times, then moves to the next one; returns the simulated seconds.
  double Round(int retries) {
    const double start = rt.time().realtimeSinceStartup;
    for (const SceneChoice& c : kScenes) {
      Open(c);
      for (int i = 0; i < retries; ++i) {
        for (const Json& step : PlayOnce()) steps.Run(step);
        ++restarts;
      }
    }
    return rt.time().realtimeSinceStartup - start;
  }
};

// Argument: simulated hours. The first sixth of the run is warm-up (pools, caches and the
// allocator's own lists settle); after it the heap is sampled at every round.
void BM_SoakRestartsAndSceneLoads(benchmark::State& state) {
  const double hours = static_cast<double>(state.range(0));
  for (auto _ : state) {
    Soak soak;
    double played = 0.0;
    double warmHeap = 0.0, lastHeap = 0.0, maxHeap = 0.0;
    long warmRestarts = 0;
    std::vector<std::pair<double, double>> samples;  // (simulated hours, heap bytes)
    while (played < hours * 3600.0) {
      played += soak.Round(4);
      const double heap = HeapInUse();
      if (played < hours * 600.0) continue;
      if (warmHeap == 0.0) {
        warmHeap = heap;
        warmRestarts = soak.restarts;
      }
      samples.emplace_back(played / 3600.0, heap);
      lastHeap = heap;
      maxHeap = std::max(maxHeap, heap);
    }
    // Least-squares slope of the heap over the samples after the warm-up.
    double mx = 0.0, my = 0.0;
    for (auto [x, y] : samples) {
      mx += x;
      my += y;
    }
    mx /= static_cast<double>(samples.size());
    my /= static_cast<double>(samples.size());
    double sxy = 0.0, sxx = 0.0;
    for (auto [x, y] : samples) {
      sxy += (x - mx) * (y - my);
      sxx += (x - mx) * (x - mx);
    }
    const double slope = sxx > 0.0 ? sxy / sxx : 0.0;
    state.counters["simulated_h"] = played / 3600.0;
    state.counters["restarts"] = static_cast<double>(soak.restarts);
    state.counters["heap_warm_KiB"] = warmHeap / 1024.0;
    state.counters["heap_end_KiB"] = lastHeap / 1024.0;
    state.counters["heap_max_KiB"] = maxHeap / 1024.0;
    state.counters["growth_KiB_per_h"] = slope / 1024.0;
    state.counters["growth_B_per_restart"] =
        soak.restarts > warmRestarts ? (lastHeap - warmHeap) / static_cast<double>(soak.restarts - warmRestarts) : 0.0;
  }
}
BENCHMARK(BM_SoakRestartsAndSceneLoads)->Arg(2)->Arg(8)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
}  // namespace dovra
