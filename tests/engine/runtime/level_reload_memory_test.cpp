// A level built and destroyed again and again, without a desktop front end that would collect
// draws or mix sound, leaves the heap where it was: nothing the runtime's own systems keep
// (renderer, camera and audio-source lists, sound commands, the clip history, subscriptions to
// notifications that outlive the level) holds on to the level's destroyed components.
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstddef>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/platform/device.h"
#include "engine/runtime/runtime.h"

namespace dovra {
namespace {

// Bytes handed out by malloc; zero where an instrumented allocator takes over.
size_t HeapInUse() { return mallinfo2().uordblks; }

// A level's component that listens to a notification of the runtime (which outlives levels).
struct PauseListener : Component {
  void Awake() override { rt().Get<Device>().onApplicationPause.Subscribe(this, &PauseListener::OnPause); }
  void OnPause(Component*, const AppPauseArgs&) { ++pauses; }
  int pauses = 0;
};

const Json& LevelDefs() {
  static const Json defs = Json::parse(R"([
    {"name": "Camera", "components": [{"type": "Camera"}]},
    {"name": "Ground", "components": [{"type": "MeshRenderer", "fields": {"mesh": "Cube"}}]},
    {"name": "Smoke", "components": [{"type": "ParticleSystem"}, {"type": "TrailRenderer"}]},
    {"name": "Speaker", "components": [{"type": "AudioSource"}]}
  ])");
  return defs;
}

void PlayLevel(Runtime& rt, const AudioClipRef& clip) {
  std::vector<GameObject*> roots = rt.InstantiateDefs(LevelDefs(), "level.json");
  for (int i = 0; i < 20; ++i) roots.push_back(rt.CreateObject("Unit"));
  for (size_t i = 4; i < roots.size(); ++i) {
    roots[i]->AddComponent<PauseListener>();
    auto* voice = roots[i]->AddComponent<AudioSource>();
    voice->PlayOneShot(clip);
  }
  rt.Frame(1.0 / 60.0);
  for (GameObject* r : roots) rt.Destroy(r);
  rt.Frame(1.0 / 60.0);
}

TEST(LevelReloadMemory, ALevelPlayedAgainAndAgainLeavesTheHeapFlat) {
  Runtime rt;
  auto clip = std::make_shared<AudioClip>();
  clip->length = 0.2;
  for (int i = 0; i < 200; ++i) PlayLevel(rt, clip);  // warm-up: lists and buffers reach their size
  const size_t warm = HeapInUse();
  if (warm == 0) GTEST_SKIP() << "the allocator does not report its heap";
  constexpr int kLevels = 2000;
  for (int i = 0; i < kLevels; ++i) PlayLevel(rt, clip);
  const long long growth = static_cast<long long>(HeapInUse()) - static_cast<long long>(warm);
  // Each level makes some 50 components; keeping even one of them per level would be 100 KB.
  EXPECT_LT(growth, 16 * 1024) << growth / kLevels << " bytes per level";
}

TEST(LevelReloadMemory, TheClipHistoryKeepsItsLatestEntries) {
  Runtime rt;
  auto* s = rt.CreateObject("Speaker")->AddComponent<AudioSource>();
  AudioClipRef last;
  for (int i = 0; i < 5000; ++i) {
    last = std::make_shared<AudioClip>();
    s->PlayOneShot(last);
  }
  const auto& history = rt.Get<AudioSystem>().history();
  EXPECT_GE(history.size(), 256u);
  EXPECT_LE(history.size(), 512u);
  EXPECT_EQ(history.back(), last);
}

}  // namespace
}  // namespace dovra
