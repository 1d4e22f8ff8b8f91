/*
 * Checks the mixer from its arithmetic up to its SDL_mixer channels. Resampling and placing are
 * tested as plain functions on small numbers. The fixture tests then change an AudioSource, call
 * Update to carry the change over to the channels, and read the outcome back from SDL_mixer's
 * global state.
 */
#include "app/audio_mixer.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/game_object.h"

namespace dovra::app {
namespace {

TEST(ResampleForPitch, AHigherPitchPlaysFasterThroughTheSameSamples) {
  const std::vector<int16_t> stereo = {0, 100, 10, 110, 20, 120, 30, 130};  // 4 frames
  // Pitch 2 steps two frames at a time, so frames 0 and 2 remain.
  const auto twice = ResampleForPitch(stereo.data(), 4, 2, 2.0f);
  EXPECT_EQ(twice, (std::vector<int16_t>{0, 100, 20, 120}));
  const auto half = ResampleForPitch(stereo.data(), 4, 2, 0.5f);
  // Four frames at half speed become eight, of two samples each.
  ASSERT_EQ(half.size(), 16u);
  EXPECT_EQ(half[2], 5);    // halfway between the first two frames, left
  EXPECT_EQ(half[3], 105);  // right
  // A pitch of 0 gives the samples back unchanged.
  EXPECT_EQ(ResampleForPitch(stereo.data(), 4, 2, 0.0f), stereo);
}

TEST(Spatialise, PlacesA3DSourceByItsDistanceAndSideOfTheListener) {
  const Vec3 ear(0.0f), right(1.0f, 0.0f, 0.0f);
  struct Case {
    const char* what;
    Vec3 at;
    float blend;
    StereoGain expected;
  };
  // The gain is a product: 0.5 for twice the full-volume distance, times a straight fade that
  // reaches zero at kHearingDistance. At 16 the source is 8 past the full-volume distance, hence
  // the 8 in the fade.
  const float far16 = 0.5f * (1.0f - 8.0f / (kHearingDistance - kFullVolumeDistance));
  // Expected gains are volume, left, right. In the last row a blend of 0.5 averages the unplaced
  // {1, 1, 1} with the fully placed {0, 1, 0}, which gives {0.5, 1, 0.5}.
  const Case cases[] = {
      {"2D, far away and to the side", {300, 0, 300}, 0.0f, {1, 1, 1}},
      {"close ahead", {0, 0, 4}, 1.0f, {1, 1, 1}},
      {"at the ear", {0, 0, 0}, 1.0f, {1, 1, 1}},
      {"twice the full-volume distance ahead", {0, 0, 16}, 1.0f, {far16, 1, 1}},
      {"behind", {0, 0, -4}, 1.0f, {1, 1, 1}},
      {"to the right", {5, 0, 0}, 1.0f, {1, 0, 1}},
      {"to the left", {-5, 0, 0}, 1.0f, {1, 1, 0}},
      {"beyond hearing", {0, 0, kHearingDistance + 1}, 1.0f, {0, 1, 1}},
      {"half placed, beyond hearing on the left", {-kHearingDistance - 1, 0, 0}, 0.5f, {0.5f, 1, 0.5f}},
  };
  for (const Case& c : cases) {
    const StereoGain g = Spatialise(c.at, c.blend, ear, right);
    EXPECT_NEAR(g.volume, c.expected.volume, 1e-4) << c.what;
    EXPECT_NEAR(g.left, c.expected.left, 1e-4) << c.what;
    EXPECT_NEAR(g.right, c.expected.right, 1e-4) << c.what;
  }
  // Halfway round to the right: louder on the right, still heard on the left.
  const StereoGain half = Spatialise({3, 0, 3}, 1.0f, ear, right);
  EXPECT_NEAR(half.right, 1.0f, 1e-4);
  // The wide bounds leave the exact panning curve free to change.
  EXPECT_GT(half.left, 0.3f);
  EXPECT_LT(half.left, 0.9f);
  // The listener turned about: the same source is now on its left.
  const StereoGain turned = Spatialise({5, 0, 0}, 1.0f, ear, {-1, 0, 0});
  EXPECT_NEAR(turned.right, 0.0f, 1e-4);
  EXPECT_NEAR(turned.left, 1.0f, 1e-4);
}

// Under SDL's dummy audio driver the mixer still runs its channels.
class AudioMixerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so the tests can use source and
    // its clip unchecked.
    ASSERT_TRUE(mixer.Open());
    GameObject* o = rt.CreateObject("Speaker");
    source = o->AddComponent<AudioSource>();
    source->clip = rt.assets().Audio("audio/sfx/coin.wav");
    ASSERT_TRUE(source->clip);
  }
  // Declared before the mixer that is built on it, so it is destroyed after it.
  Runtime rt;
  AudioMixer mixer{rt};
  AudioSource* source = nullptr;
};

TEST_F(AudioMixerTest, PlaysAndStopsWhatTheSourcesPlay) {
  // Looping keeps the channel busy however short the clip is.
  source->loop = true;
  source->Play();
  mixer.Update();
  // Channel -1 makes SDL_mixer count over all channels.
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
  // One for the pitched play and one for each of the two one-shots.
  EXPECT_EQ(Mix_Playing(-1), 3);
  source->Stop();  // one-shots play out
  mixer.Update();
  EXPECT_EQ(Mix_Playing(-1), 2);
}

TEST_F(AudioMixerTest, TheBackgroundPausesEverything) {
  source->Play();
  mixer.Update();
  mixer.SetSuspended(true);
  // No Update comes in between: suspending has to act on the channels at once.
  EXPECT_EQ(Mix_Paused(-1), 1);
  mixer.SetSuspended(false);
  EXPECT_EQ(Mix_Paused(-1), 0);
}

TEST_F(AudioMixerTest, A3DSourceFadesWithItsDistanceFromTheListener) {
  rt.CreateObject("Ear")->AddComponent<AudioListener>();
  source->loop = true;
  source->spatialBlend = 1.0f;
  source->transform().SetPosition({0, 0, 4});
  source->Play();
  mixer.Update();
  int channel = -1;
  // Mix_AllocateChannels(-1) returns the number of channels without changing it.
  for (int ch = 0; ch < Mix_AllocateChannels(-1); ++ch)
    if (Mix_Playing(ch)) channel = ch;
  // Needed before the volume checks, since Mix_Volume on channel -1 would return an average over
  // all channels.
  ASSERT_GE(channel, 0);
  // A volume of -1 only reads the current one.
  EXPECT_EQ(Mix_Volume(channel, -1), MIX_MAX_VOLUME);
  source->transform().SetPosition({0, 0, 100});  // it moves off while it plays
  mixer.Update();
  // MIX_MAX_VOLUME is 128, so the limit is 16; at distance 100 the 8/100 falloff alone leaves
  // about 10.
  EXPECT_LT(Mix_Volume(channel, -1), MIX_MAX_VOLUME / 8);
  EXPECT_GT(Mix_Volume(channel, -1), 0);
  // A one-shot fired from out there starts as quietly.
  source->Stop();
  source->PlayOneShot(source->clip);
  mixer.Update();
  for (int ch = 0; ch < Mix_AllocateChannels(-1); ++ch) {
    if (Mix_Playing(ch)) {
      EXPECT_LT(Mix_Volume(ch, -1), MIX_MAX_VOLUME / 8);
    }
  }
}

}  // namespace
}  // namespace dovra::app
