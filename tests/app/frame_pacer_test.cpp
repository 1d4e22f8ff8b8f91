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

}  // namespace
}  // namespace dovra::app
