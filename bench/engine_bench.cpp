// Per-frame costs of the engine core: empty frames, per-frame steps and waiting sequences.
#include <benchmark/benchmark.h>

#include "engine/runtime/runtime.h"

namespace dovra {
namespace {

struct Empty : Component {
  void Update() override {}
};

struct Waiter : Component {
  // The wait of 1e9 s is about 6e10 frames of 1/60 s, so no sequence finishes during a run and the
  // number waiting stays constant.
  Co Wait() { co_await WaitForSeconds(1e9); }
};

void BM_EmptyFrame(benchmark::State& state) {
  Runtime rt;
  rt.Frame(1.0 / 60);
  for (auto _ : state) rt.Frame(1.0 / 60);
}
BENCHMARK(BM_EmptyFrame);

void BM_EmptyUpdatePerComponent(benchmark::State& state) {
  Runtime rt;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) rt.CreateObject("o")->AddComponent<Empty>();
  // This untimed frame keeps first-frame work on the new components out of the measurement.
  rt.Frame(1.0 / 60);
  for (auto _ : state) rt.Frame(1.0 / 60);
  // Items are component updates, not frames: 100 iterations with n = 10000 count as 1,000,000.
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_EmptyUpdatePerComponent)->Arg(10000);

void BM_WaitingSequencesPerFrame(benchmark::State& state) {
  Runtime rt;
  const int n = static_cast<int>(state.range(0));
  auto* w = rt.CreateObject("w")->AddComponent<Waiter>();
  // One component owns all n sequences, so the object count does not grow with n.
  for (int i = 0; i < n; ++i) w->StartCoroutine(w->Wait());
  rt.Frame(1.0 / 60);
  for (auto _ : state) rt.Frame(1.0 / 60);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_WaitingSequencesPerFrame)->Arg(10000);

}  // namespace
}  // namespace dovra
