// A frame of the helicopter demo "ZidoziVO" in a fight: the player's helicopter hovering at
// about 60 m with its gun firing, the hunter circling it and firing a bullet every frame
// whenever its nose is on the player, the patrols flying their paths and the roaming
// helicopter cruising. The player cannot die here (its health is raised), so the fight goes on
// for as long as the benchmark runs; it starts once the hunter has first opened fire.
// Goal: at most 0.5 ms of logic and physics per frame at 60 frames per second.
#include <benchmark/benchmark.h>

#include <utility>

#include "engine/input/input.h"
#include "engine/runtime/runtime.h"
#include "game/game_types.h"
#include "game/heli/ai_heli_controller.h"
#include "game/heli/body_explosion.h"

namespace dovra {
namespace {

constexpr double kFrame = 1.0 / 60.0;

void BM_HeliDemoFight(benchmark::State& state) {
  RuntimeDef def;
  def.seed = 3;
  def.registerTypes = RegisterGameTypes;
  Runtime rt(std::move(def));
  if (!rt.LoadSceneFile("scenes/ZidoziVO.json")) {
    state.SkipWithError("scenes/ZidoziVO.json does not load");
    return;
  }
  rt.Frame(kFrame);
  rt.Find("PlayerHeli")->GetComponent<VrBodyExplosion>()->MaxHealth = 1e9f;
  Input& in = rt.Get<Input>();
  in.PushKey("G", true);
  for (int i = 0; i < 180; ++i) rt.Frame(kFrame);
  in.PushKey("G", false);
  in.PushKey("LeftControl", true);
  auto* hunter = rt.Find("HunterHeli")->GetComponent<Vr_AI_Heli_Controller>();
  for (int i = 0; i < 60 * 30 && !hunter->OpenFire; ++i) rt.Frame(kFrame);
  if (!hunter->OpenFire) {
    state.SkipWithError("the hunter never opened fire");
    return;
  }
  for (int i = 0; i < 120; ++i) rt.Frame(kFrame);  // its bullets fill the air
  for (auto _ : state) rt.Frame(kFrame);
  state.counters["objects"] = static_cast<double>(rt.ObjectCount());
}
BENCHMARK(BM_HeliDemoFight)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
}  // namespace dovra
