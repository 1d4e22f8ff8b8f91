// Sounds that belong to an object's presence: they start when it comes into play (each time a
// pooled object is revived), stop when it leaves, keep quiet with the sound switch off, and a
// far object plays its far clip.
#include "game/weapons/sound_on_enable.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "game/level/pref_keys.h"
#include "tests/game/enemies/enemy_test_support.h"

namespace dovra {
namespace {

AudioClipRef Clip(const char* path) {
  auto c = std::make_shared<AudioClip>();
  c->path = path;
  c->length = 1.0;
  return c;
}

struct Case {
  const char* what;
  int soundSwitch;   // the stored "Sound" setting: 0 on, 1 off
  float distance;    // metres from the listener
  const char* heard; // null: nothing
};

TEST(SoundOnEnable, PlaysTheNearOrFarClipWhileInPlayUnlessTheSoundIsOff) {
  const Case cases[] = {
      {"near", 0, 10.0f, "near.wav"},
      {"far", 0, 200.0f, "far.wav"},
      {"sound off", 1, 10.0f, nullptr},
  };
  for (const Case& c : cases) {
    Runtime rt(testing::EnemyRuntimeDef());
    rt.prefs().SetInt(prefs::kSoundSave, c.soundSwitch);
    rt.CreateObject("Ear")->AddComponent<AudioListener>();
    GameObject* blast = rt.CreateObject("Blast");
    blast->SetActive(false);
    blast->transform().SetPosition({0, 0, c.distance});
    auto* source = blast->AddComponent<AudioSource>();
    source->clip = Clip("near.wav");
    auto* sound = blast->AddComponent<SoundOnEnable>();
    sound->FarClip = Clip("far.wav");
    for (int revival = 0; revival < 2; ++revival) {
      blast->SetActive(true);
      EXPECT_EQ(source->isPlaying(), c.heard != nullptr) << c.what;
      if (c.heard) {
        EXPECT_EQ(source->clip->path, c.heard) << c.what;
      }
      blast->SetActive(false);
      EXPECT_FALSE(source->isPlaying()) << c.what;
    }
    const size_t plays = rt.Get<AudioSystem>().history().size();
    EXPECT_EQ(plays, c.heard ? 2u : 0u) << c.what << ": once per revival";
  }
}

}  // namespace
}  // namespace dovra
