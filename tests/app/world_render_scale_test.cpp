#include "app/render/render_scale.h"

#include <gtest/gtest.h>

namespace dovra::app {
namespace {

constexpr double kBudget = 1.0 / 30;

// Runs `frames` frames whose drawing takes `share` of the budget at full scale (the cost
// follows the pixel count, as a software rasteriser's does).
void Play(RenderScale& s, int frames, double share, bool vsync = false, double frameShare = 1.0) {
  for (int i = 0; i < frames; ++i) {
    const double draw = kBudget * share * s.scale() * s.scale();
    const double frame = std::max(kBudget * frameShare, draw);
    s.Frame(draw, frame, kBudget, vsync);
  }
}

TEST(RenderScale, AFastRendererKeepsFullScale) {
  RenderScale s;
  Play(s, 600, 0.1);
  EXPECT_FLOAT_EQ(s.scale(), 1.0f);
}

TEST(RenderScale, ASlowRendererStepsDownUntilItsFramesFitAndStopsAtHalf) {
  struct Case {
    double share;  // drawing time at full scale, as a share of the budget
    float low, high;  // where the scale settles
  };
  for (const Case& c : {Case{0.8, 0.75f, 0.875f}, Case{3.0, 0.5f, 0.5f}, Case{10.0, 0.5f, 0.5f}}) {
    SCOPED_TRACE(c.share);
    RenderScale s;
    Play(s, 2000, c.share);
    EXPECT_GE(s.scale(), c.low);
    EXPECT_LE(s.scale(), c.high);
    const float settled = s.scale();
    Play(s, 2000, c.share);
    EXPECT_FLOAT_EQ(s.scale(), settled) << "it does not flicker once settled";
  }
}

TEST(RenderScale, AFarTooSlowRendererReachesHalfScaleWithinAFewDozenFrames) {
  RenderScale s;
  Play(s, 30, 6.0);
  EXPECT_FLOAT_EQ(s.scale(), 0.5f);
  RenderScale busy;  // a little over its share: the usual, settled pace
  Play(busy, 30, 0.7);
  EXPECT_GT(busy.scale(), 0.75f);
}

TEST(RenderScale, StepsBackUpWhenTheRendererHasRoomAgain) {
  RenderScale s;
  Play(s, 1000, 2.0);
  ASSERT_FLOAT_EQ(s.scale(), 0.5f);
  Play(s, 3000, 0.1);
  EXPECT_FLOAT_EQ(s.scale(), 1.0f);
}

// A software rasteriser shades on many threads: its frames are short on the clock while the
// processor works several times the frame's time. That is busy too; a renderer with little
// processor time (a GPU's driver) keeps its scale.
TEST(RenderScale, ProcessorTimeOfAllThreadsCountsAsTheDrawingsCost) {
  struct Case {
    double processorShare;  // processor time per frame at full scale, as a share of the budget
    bool vsync;
    float want;
  };
  for (const Case& c : {Case{4.0, false, 0.5f}, Case{4.0, true, 0.5f}, Case{0.1, false, 1.0f}, Case{0.1, true, 1.0f}}) {
    SCOPED_TRACE(c.processorShare);
    SCOPED_TRACE(c.vsync);
    RenderScale s;
    for (int i = 0; i < 2000; ++i) {
      const double pixels = s.scale() * s.scale();
      s.Frame(kBudget * 0.2 * pixels, kBudget, kBudget, c.vsync, kBudget * c.processorShare * pixels);
    }
    EXPECT_FLOAT_EQ(s.scale(), c.want);
  }
}

TEST(RenderScale, WithVerticalSyncOnlyMissedFramesCount) {
  RenderScale held;  // the swap waits for the display: a long draw that keeps the rate is fine
  Play(held, 600, 0.9, true);
  EXPECT_FLOAT_EQ(held.scale(), 1.0f);
  RenderScale missed;  // frames take twice their time
  Play(missed, 600, 2.0, true, 2.0);
  EXPECT_LT(missed.scale(), 1.0f);
}

TEST(RenderScale, AChosenScaleStaysAndIsKeptInRange) {
  for (const auto& [asked, kept] : {std::pair{0.7f, 0.7f}, std::pair{0.2f, 0.5f}, std::pair{3.0f, 1.0f}}) {
    RenderScale s(asked);
    EXPECT_FALSE(s.automatic());
    Play(s, 600, 5.0);
    EXPECT_FLOAT_EQ(s.scale(), kept);
  }
}

}  // namespace
}  // namespace dovra::app
