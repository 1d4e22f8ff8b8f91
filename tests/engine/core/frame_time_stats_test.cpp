/*
 * Feeds a hundred known frame times, given in seconds, into the statistics and checks the summary
 * and the text report.
 */
#include "engine/core/frame_time_stats.h"

#include <gtest/gtest.h>

namespace dovra {
namespace {

TEST(FrameTimeStats, FindsTheWorstFrameThePercentilesAndTheBuckets) {
  FrameTimeStats s;
  for (int i = 0; i < 97; ++i) s.Add(0.001);  // 1 ms frames
  s.Add(0.030);                              // the worst, frame 98
  s.Add(0.020);                              // two more hitches: 3 % of the frames
  s.Add(0.020);
  const FrameTimeStats::Summary sum = s.Summarize();
  EXPECT_EQ(sum.frames, 100u);
  EXPECT_DOUBLE_EQ(sum.worst, 0.030);
  // Frames count from 1: 97 fast ones come first.
  EXPECT_EQ(sum.worstFrame, 98u);
  EXPECT_DOUBLE_EQ(sum.p50, 0.001);
  EXPECT_DOUBLE_EQ(sum.p90, 0.001);
  // In sorted order 0.020 takes places 98 and 99 and 0.030 takes place 100, so the 99th percentile
  // is not the worst frame.
  EXPECT_DOUBLE_EQ(sum.p99, 0.020);
  EXPECT_NEAR(sum.mean, (97 * 0.001 + 0.070) / 100, 1e-12);
  const std::string r = s.Report("run");
  EXPECT_NE(r.find("worst 30.000 ms (frame 98)"), std::string::npos) << r;
  EXPECT_NE(r.find("frames        0        0        0       97        0        0        0        0        3        0"),
            std::string::npos)
      << r;
  EXPECT_EQ(FrameTimeStats().Summarize().frames, 0u);
}

}  // namespace
}  // namespace dovra
