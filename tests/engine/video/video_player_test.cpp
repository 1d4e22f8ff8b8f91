/*
 * Steps a VideoPlayer through frames of chosen length and checks its state, clock and
 * notifications after each step. The cases but the last share a fixture that owns one runtime and
 * one player; the last builds its own runtime from a content directory and a scene definition.
 * Preparation completes in a frame after the request, not in the call, so a case runs a frame
 * before it expects a picture. What would be drawn is read from the VideoSystem's views.
 */
#include <gtest/gtest.h>

#include "engine/prefs/temp_dir.h"
#include "engine/runtime/runtime.h"
#include "engine/video/video_player.h"
#include "engine/video/video_system.h"

namespace dovra {
namespace {

VideoClipRef Clip(double length, const char* path = "video/intro.mp4") {
  auto c = std::make_shared<VideoClip>();
  c->path = path;
  c->length = length;
  c->width = 640;
  c->height = 360;
  return c;
}

// A player that counts its notifications; the game is paused (time scale 0) throughout, which
// must not hold the video back.
class Video : public ::testing::Test {
 protected:
  void SetUp() override {
    rt.time().timeScale = 0.0f;
    player = rt.CreateObject("Tutorial")->AddComponent<VideoPlayer>();
    // Cleared before the first frame, so each case decides for itself when playback starts.
    player->playOnAwake = false;
    player->clip = Clip(2.0);
    player->prepareCompleted.Subscribe([this](Component*, const EventArgs&) { ++prepared; });
    player->loopPointReached.Subscribe([this](Component*, const EventArgs&) { ++ended; });
  }
  Runtime rt;
  VideoPlayer* player = nullptr;
  int prepared = 0;
  int ended = 0;
};

TEST_F(Video, PrepareCompletesOneFrameLaterInRealTime) {
  player->Prepare();
  EXPECT_FALSE(player->isPrepared());
  EXPECT_TRUE(player->isPreparing());
  rt.Frame(0.016);
  EXPECT_TRUE(player->isPrepared());
  EXPECT_EQ(prepared, 1);
  player->Prepare();  // already prepared: no second notification
  rt.Frame(0.016);
  EXPECT_EQ(prepared, 1);
  EXPECT_FALSE(player->isPlaying());
  EXPECT_DOUBLE_EQ(player->time(), 0.0);
}

TEST_F(Video, ReachesItsEndOnRealTimeAndStops) {
  player->Prepare();
  // This frame goes to the preparation and adds nothing to the clock, which starts with Play.
  rt.Frame(0.5);
  ASSERT_TRUE(player->isPrepared());
  player->Play();
  EXPECT_DOUBLE_EQ(player->length(), 2.0);
  // Three steps of 0.5 s stop at 1.5, one short of the 2.0 s clip; the fourth lands exactly on its
  // end.
  for (int i = 0; i < 3; ++i) rt.Frame(0.5);
  EXPECT_TRUE(player->isPlaying());
  EXPECT_DOUBLE_EQ(player->time(), 1.5);
  EXPECT_EQ(ended, 0);
  rt.Frame(0.5);
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(player->isPlaying());
  EXPECT_DOUBLE_EQ(player->time(), 2.0);
  rt.Frame(0.5);
  EXPECT_EQ(ended, 1);
}

TEST_F(Video, PlayWithoutPrepareWaitsForThePreparation) {
  player->Play();
  EXPECT_FALSE(player->isPlaying());
  rt.Frame(0.5);  // prepared during this frame; the picture starts moving from the next
  EXPECT_EQ(prepared, 1);
  EXPECT_TRUE(player->isPlaying());
  EXPECT_DOUBLE_EQ(player->time(), 0.0);
  rt.Frame(0.5);
  EXPECT_DOUBLE_EQ(player->time(), 0.5);
}

TEST_F(Video, LoopingPlayerNotifiesEachPassAndKeepsPlaying) {
  player->isLooping = true;
  player->Play();
  // The first frame prepares. The other nine play 4.5 s, which passes the end of the 2.0 s clip at
  // 2.0 and 4.0: two notifications, and 4.5 - 4.0 = 0.5 left on the clock.
  for (int i = 0; i < 1 + 9; ++i) rt.Frame(0.5);  // 4.5 s of picture
  EXPECT_EQ(ended, 2);
  EXPECT_TRUE(player->isPlaying());
  EXPECT_NEAR(player->time(), 0.5, 1e-9);
}

TEST_F(Video, PauseHoldsTheTimeAndStopRewindsAndUnprepares) {
  player->Play();
  rt.Frame(0.5);
  rt.Frame(0.5);
  player->Pause();
  rt.Frame(0.5);
  EXPECT_TRUE(player->isPaused());
  EXPECT_DOUBLE_EQ(player->time(), 0.5);
  // Play after Pause resumes from the held 0.5 without preparing again, so the next frame gives
  // 1.0.
  player->Play();
  rt.Frame(0.5);
  EXPECT_DOUBLE_EQ(player->time(), 1.0);
  player->Stop();
  EXPECT_FALSE(player->isPrepared());
  EXPECT_DOUBLE_EQ(player->time(), 0.0);
}

TEST_F(Video, ChangingTheClipPreparesTheNewOne) {
  player->Play();
  rt.Frame(0.5);
  // Assigning the clip drops the preparation at once but keeps the wish to play: no second Play
  // follows, yet the new clip runs. The count of 2 is one preparation for each clip.
  player->clip = Clip(1.0, "video/level2.mp4");
  EXPECT_FALSE(player->isPrepared());
  rt.Frame(0.5);
  rt.Frame(0.5);
  EXPECT_EQ(prepared, 2);
  EXPECT_TRUE(player->isPlaying());
  auto views = rt.Get<VideoSystem>().Views();
  ASSERT_EQ(views.size(), 1u);
  EXPECT_EQ(views[0].clipPath, "video/level2.mp4");
}

TEST_F(Video, AnInactivePlayerIgnoresPrepareAndDeactivationStopsIt) {
  player->gameObject().SetActive(false);
  // The request is dropped, not kept for later: the count is still 0 after a frame.
  player->Prepare();
  rt.Frame(0.5);
  EXPECT_EQ(prepared, 0);
  player->gameObject().SetActive(true);
  player->Play();
  rt.Frame(0.5);
  ASSERT_TRUE(player->isPlaying());
  player->gameObject().SetActive(false);
  EXPECT_FALSE(player->isPlaying());
  EXPECT_TRUE(rt.Get<VideoSystem>().Views().empty());
}

TEST(VideoPlayer, SceneFileClipAndPlayOnAwake) {
  test::TempDir content;
  std::filesystem::create_directories(content / "video");
  test::WriteFile(content / "video/intro.mp4", "not decoded headless");
  // The length and size come from this JSON file beside the video.
  test::WriteFile(content / "video/intro.mp4.json", R"({"length": 3.5, "width": 1280, "height": 720})");
  RuntimeDef def;
  def.contentDir = content.Path().string();
  Runtime rt(std::move(def));
  auto roots = rt.InstantiateDefs(Json::parse(R"([{"name": "Screen", "components": [{"type": "VideoPlayer",
    "fields": {"clip": {"clip": "video/intro.mp4"}, "isLooping": true, "targetSurface": "VideoRawImage"}}]}])"),
                                  "fixture");
  auto* p = roots[0]->GetComponent<VideoPlayer>();
  ASSERT_NE(p, nullptr);
  EXPECT_DOUBLE_EQ(p->length(), 3.5);
  // The definition does not set playOnAwake, so playback here rests on the default. One frame is
  // enough to prepare and start.
  rt.Frame(0.1);
  EXPECT_TRUE(p->isPlaying());
  auto views = rt.Get<VideoSystem>().Views();
  ASSERT_EQ(views.size(), 1u);
  EXPECT_EQ(views[0].targetSurface, "VideoRawImage");
  EXPECT_EQ(views[0].width, 1280);
}

}  // namespace
}  // namespace dovra
