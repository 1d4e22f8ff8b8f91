// Blast sounds at a point: voices are reused once their clip has played and never exceed the cap;
// a blast far from the listener is heard as its far sound.
#include <memory>

#include <gtest/gtest.h>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "game/weapons/explosion.h"
#include "game/weapons/clip_at_point.h"
#include "tests/game/enemies/enemy_test_support.h"

namespace dovra {
namespace {

using testing::CountNamed;
using testing::EnemyRuntimeDef;
using testing::Step;

TEST(PlayClipAtPoint, ReusesFinishedVoicesAndCapsTheOnesPlaying) {
  Runtime rt(EnemyRuntimeDef());
  auto clip = std::make_shared<AudioClip>();
  clip->path = "audio/sfx/boom.wav";
  clip->length = 0.5;
  for (int i = 0; i < 3; ++i) {
    // No frame runs between these calls, so the earlier voices are still busy and each call has to
    // create its own.
    GameObject* voice = PlayClipAtPoint(rt, clip, Vec3(float(i), 0.0f, 0.0f));
    ASSERT_NE(voice, nullptr);
    EXPECT_TRUE(voice->GetComponent<AudioSource>()->isPlaying());
    EXPECT_FLOAT_EQ(voice->transform().position().x, float(i));
  }
  EXPECT_EQ(CountNamed(rt, "One shot audio"), 3);
  // One second outlasts the 0.5 s clip, so all three voices are free again before the next call.
  Step(rt, 1.0);
  PlayClipAtPoint(rt, clip, Vec3(0.0f));
  EXPECT_EQ(CountNamed(rt, "One shot audio"), 3) << "a finished voice plays the new blast";
  // One voice is busy and two are free here, so 30 more calls need up to 31 voices at once. The
  // check can reach the cap only while kMaxClipVoices is at most 31.
  for (int i = 0; i < 30; ++i) PlayClipAtPoint(rt, clip, Vec3(0.0f));
  EXPECT_EQ(CountNamed(rt, "One shot audio"), static_cast<int>(kMaxClipVoices));
  // Without a clip the call returns null instead of a voice.
  EXPECT_EQ(PlayClipAtPoint(rt, nullptr, Vec3(0.0f)), nullptr);
}

TEST(Explosion, AFarBlastIsHeardAsItsFarSound) {
  struct Case {
    float distance;  // metres from the listener
    const char* heard;
  };
  const Case cases[] = {{10.0f, "audio/sfx/near.wav"}, {200.0f, "audio/sfx/far.wav"}};
  for (const Case& c : cases) {
    Runtime rt(EnemyRuntimeDef());
    rt.CreateObject("Ear")->AddComponent<AudioListener>();
    GameObject* obj = rt.CreateObject("Blast");
    // The sound is chosen when the object is enabled, so the position and both clip lists have to
    // be set while it is inactive.
    obj->SetActive(false);
    obj->transform().SetPosition({0, 0, c.distance});
    auto* blast = obj->AddComponent<Explosion>();
    auto near = std::make_shared<AudioClip>(), far = std::make_shared<AudioClip>();
    near->path = "audio/sfx/near.wav";
    far->path = "audio/sfx/far.wav";
    // With a single clip in each list, the path tells which list was used.
    blast->Sounds = {near};
    blast->SoundsFar = {far};
    obj->SetActive(true);
    const auto& history = rt.Get<AudioSystem>().history();
    // Exactly one entry means that the near and far sounds replace each other and do not play
    // together. The runtime is new for each distance, so the history starts empty.
    ASSERT_EQ(history.size(), 1u) << c.distance;
    EXPECT_EQ(history.back()->path, c.heard) << c.distance;
  }
}

}  // namespace
}  // namespace dovra
