// The committed media that the sound manager, the objective voice-over and the tutorial play:
// every file is there, readable by the content cache, and has a real length.
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/assets.h"
#include "engine/runtime/runtime.h"

namespace dovra {
namespace {

std::string Two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

TEST(SoundMedia, EveryCueAndTheMusicAreMonoClipsWithALength) {
  AssetCache assets(DefaultContentDir());
  for (const char* name : {"play", "level", "free", "drone_unlock", "zoom", "coin", "enemy_down", "win", "fail",
                           "target_destroy", "big_target", "music", "gun", "reload", "rocket_launch", "bomb_whistle",
                           "explosion_near", "explosion_far", "enemy_shot", "tank_cannon", "engine_tank", "engine_car",
                           "drone_flight", "combat_music", "rocket_flight", "hit_tick"}) {
    const std::string path = std::string("audio/sfx/") + name + ".wav";
    AudioClipRef clip = assets.Audio(path);
    EXPECT_EQ(clip->channels, 1) << path;
    EXPECT_GT(clip->length, 0.04) << path;
    EXPECT_LT(clip->length, 30.0) << path;
  }
  EXPECT_GT(assets.Audio("audio/sfx/music.wav")->length, 10.0);  // long enough to loop
  EXPECT_GT(assets.Audio("audio/sfx/combat_music.wav")->length, 10.0);
  // The minigun fires every 60-100 ms: its round must be over before a handful overlap.
  EXPECT_LT(assets.Audio("audio/sfx/gun.wav")->length, 0.3);
}

TEST(SoundMedia, EveryObjectiveHasItsVoiceOver) {
  AssetCache assets(DefaultContentDir());
  const auto objectives = assets.Json("levels/objectives.json");
  // The clips speak the current texts (otherwise run tools/make_media.sh vo).
  EXPECT_EQ(*assets.Json("audio/vo/spoken.json"), *objectives);
  for (int m = 0; m < 3; ++m) {
    const auto& texts = objectives->at("mode" + std::to_string(m));
    ASSERT_EQ(texts.size(), 15u);
    for (size_t l = 0; l < texts.size(); ++l) {
      const std::string path = "audio/vo/mode" + std::to_string(m) + "/level" + Two(int(l) + 1) + ".wav";
      AudioClipRef clip = assets.Audio(path);
      EXPECT_EQ(clip->channels, 1) << path;
      // Spoken at about 12..20 characters a second.
      const double chars = static_cast<double>(texts[l].get<std::string>().size());
      EXPECT_GT(clip->length, chars / 25.0) << path;
      EXPECT_LT(clip->length, chars / 8.0) << path;
    }
  }
}

TEST(SoundMedia, TheTutorialClipsCarryTheirLength) {
  AssetCache assets(DefaultContentDir());
  for (int i = 1; i <= 3; ++i) {
    const std::string path = "video/tutorial_level" + Two(i) + ".mp4";
    VideoClipRef clip = assets.Video(path);
    EXPECT_GT(clip->length, 1.0) << path;
    EXPECT_GT(clip->width, 0) << path;
    EXPECT_GT(clip->height, 0) << path;
  }
}

}  // namespace
}  // namespace dovra
