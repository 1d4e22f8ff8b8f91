#include "app/frame_pacer.h"

#include <gtest/gtest.h>

namespace dovra::app {
namespace {

TEST(FramePacer, FollowsTheGamesFrameRateSettings) {
  struct Case {
    int target, vsync;
    double refresh, want;
  };
  const Case cases[] = {
      {30, 0, 60, 30},   // the cap without vertical sync
      {-1, 0, 60, 60},   // the platform's default rate
      {30, 1, 60, 60},   // vertical sync wins over the target
      {30, 2, 120, 60},  // every second blank
      {-1, 1, 0, 60},    // an unknown refresh rate falls back
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(FramePacer::RateFor(c.target, c.vsync, c.refresh), c.want) << c.target << " " << c.vsync << " " << c.refresh;
}

// --fps holds its rate over the game's own target and vertical sync (the device profile sets
// both at start); without it the game's settings pace the loop.
TEST(FramePacer, HeldRateOutranksTheGamesSettings) {
  EXPECT_DOUBLE_EQ(FramePacer::RateFor(30, 60, 0, 60.0), 30);
  EXPECT_DOUBLE_EQ(FramePacer::RateFor(30, 60, 1, 144.0), 30);
  EXPECT_DOUBLE_EQ(FramePacer::RateFor(0, 60, 0, 144.0), 60);
  EXPECT_DOUBLE_EQ(FramePacer::RateFor(0, 60, 2, 144.0), 72);
}

}  // namespace
}  // namespace dovra::app
