/*
 * Opens a real clip and moves through it by time, checking which picture the decoder holds after
 * each seek and that a file without video is refused with a message.
 */
#include "app/video_decoder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

namespace dovra::app {
namespace {

// The environment variable wins over the compiled-in directory.
std::string ContentPath(const std::string& rel) {
  const char* dir = std::getenv("DOVRA_CONTENT");
  return std::string(dir ? dir : DOVRA_CONTENT_DIR) + "/" + rel;
}

TEST(VideoDecoder, ShowsThePictureOfTheAskedTimeAndStartsOverForAnEarlierOne) {
  const std::string clip = ContentPath("video/tutorial_level01.mp4");
  std::ifstream meta(clip + ".json");
  const auto info = nlohmann::json::parse(meta);
  VideoDecoder d;
  std::string err;
  ASSERT_TRUE(d.Open(clip, &err)) << err;
  EXPECT_EQ(d.width(), info.at("width").get<int>());
  EXPECT_EQ(d.height(), info.at("height").get<int>());

  ASSERT_TRUE(d.SeekTo(0.0));
  EXPECT_NEAR(d.pictureTime(), 0.0, 0.05);
  ASSERT_TRUE(d.SeekTo(1.0));
  // The picture held is one that starts at or before the asked time: it may lag 1.0 by up to 0.15
  // but must not lead it.
  EXPECT_LE(d.pictureTime(), 1.0 + 1e-6);
  EXPECT_GT(d.pictureTime(), 0.85);
  const auto at1 = d.rgba();
  EXPECT_FALSE(d.SeekTo(1.0));  // the same picture
  ASSERT_TRUE(d.SeekTo(0.2));   // back: decoded again from the start
  EXPECT_LE(d.pictureTime(), 0.2 + 1e-6);
  EXPECT_NE(d.rgba(), at1);
}

TEST(VideoDecoder, RefusesAFileThatIsNoVideo) {
  VideoDecoder d;
  std::string err;
  EXPECT_FALSE(d.Open(ContentPath("remote_config.json"), &err));
  EXPECT_FALSE(err.empty());
  EXPECT_FALSE(d.SeekTo(1.0));
}

}  // namespace
}  // namespace dovra::app
