#include "app/audio_mixer.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/game_object.h"

namespace dovra::app {
namespace {

TEST(ResampleForPitch, AHigherPitchPlaysFasterThroughTheSameSamples) {
  const std::vector<int16_t> stereo = {0, 100, 10, 110, 20, 120, 30, 130};  // 4 frames
  const auto twice = ResampleForPitch(stereo.data(), 4, 2, 2.0f);
  EXPECT_EQ(twice, (std::vector<int16_t>{0, 100, 20, 120}));
  const auto half = ResampleForPitch(stereo.data(), 4, 2, 0.5f);
  ASSERT_EQ(half.size(), 16u);
  EXPECT_EQ(half[2], 5);    // halfway between the first two frames, left
  EXPECT_EQ(half[3], 105);  // right
  EXPECT_EQ(ResampleForPitch(stereo.data(), 4, 2, 0.0f), stereo);
}

// Under SDL's dummy audio driver the mixer still runs its channels.
class AudioMixerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mixer.Open());
    GameObject* o = rt.CreateObject("Speaker");
    source = o->AddComponent<AudioSource>();
    source->clip = rt.assets().Audio("audio/sfx/coin.wav");
    ASSERT_TRUE(source->clip);
  }
  Runtime rt;
  AudioMixer mixer{rt};
  AudioSource* source = nullptr;
};

TEST_F(AudioMixerTest, PlaysAndStopsWhatTheSourcesPlay) {
  source->loop = true;
  source->Play();
  mixer.Update();
  EXPECT_EQ(Mix_Playing(-1), 1);
  source->Pause();
  mixer.Update();
  EXPECT_EQ(Mix_Paused(-1), 1);
  source->UnPause();
  source->Stop();
  mixer.Update();
  EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(AudioMixerTest, OneShotsAndPitchedPlaysTakeTheirOwnChannels) {
  source->pitch = 1.5f;
  source->Play();
  source->PlayOneShot(source->clip);
  source->PlayOneShot(source->clip, 0.5f);
  mixer.Update();
  EXPECT_EQ(Mix_Playing(-1), 3);
  source->Stop();  // one-shots play out
  mixer.Update();
  EXPECT_EQ(Mix_Playing(-1), 2);
}

TEST_F(AudioMixerTest, TheBackgroundPausesEverything) {
  source->Play();
  mixer.Update();
  mixer.SetSuspended(true);
  EXPECT_EQ(Mix_Paused(-1), 1);
  mixer.SetSuspended(false);
  EXPECT_EQ(Mix_Paused(-1), 0);
}

}  // namespace
}  // namespace dovra::app
