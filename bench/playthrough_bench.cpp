// The whole game played by the bot, headless: the 45 levels of the three level modes and every
// wave of both free-mode maps with the "average" profile. Counter: simulated seconds per
// wall-clock second (goal: at least 100).
#include <benchmark/benchmark.h>

#include <chrono>

#include "bot/level_run.h"

namespace {

void BM_Playthrough(benchmark::State& state) {
  using namespace dovra::bot;
  double simulated = 0.0, wall = 0.0;
  int won = 0, wavesWon = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int mode = 0; mode < 3; ++mode)
      for (int level = 0; level < 15; ++level) {
        RunDef def;
        def.mode = mode, def.level = level, def.seed = 1, def.profile = FindProfile("average");
        const LevelResult r = PlayLevel(def);
        simulated += r.simulatedSeconds;
        won += r.won;
      }
    for (int map = 0; map < 2; ++map) {
      RunDef def;
      def.mode = kFreeMode, def.level = map, def.seed = 1, def.profile = FindProfile("average");
      for (const LevelResult& r : PlayFreeMap(def)) {
        simulated += r.simulatedSeconds;
        wavesWon += r.won;
      }
    }
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  state.counters["simulated_s"] = simulated / double(state.iterations());
  state.counters["x_real_time"] = simulated / wall;
  state.counters["levels_won"] = double(won) / double(state.iterations());
  state.counters["waves_won"] = double(wavesWon) / double(state.iterations());
}
BENCHMARK(BM_Playthrough)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
