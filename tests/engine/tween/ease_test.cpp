/*
 * Checks easing curves at three levels: the exact ends of each listed curve, a few hand-computed
 * points of the simpler ones, and the overshoot of two springy ones. EaseValue takes a curve and a
 * time fraction, and the cases share only the list of curves.
 */
#include "engine/tween/ease.h"

#include <gtest/gtest.h>

#include <cmath>

namespace dovra {
namespace {

// Written out by hand, so a curve added to the enum is checked only once it is listed here.
constexpr Ease kAll[] = {
    Ease::Linear,    Ease::InSine,     Ease::OutSine,      Ease::InOutSine,  Ease::InQuad,     Ease::OutQuad,
    Ease::InOutQuad, Ease::InCubic,    Ease::OutCubic,     Ease::InOutCubic, Ease::InQuart,    Ease::OutQuart,
    Ease::InOutQuart, Ease::InQuint,   Ease::OutQuint,     Ease::InOutQuint, Ease::InExpo,     Ease::OutExpo,
    Ease::InOutExpo, Ease::InCirc,     Ease::OutCirc,      Ease::InOutCirc,  Ease::InBack,     Ease::OutBack,
    Ease::InOutBack, Ease::InElastic,  Ease::OutElastic,   Ease::InOutElastic, Ease::InBounce, Ease::OutBounce,
    Ease::InOutBounce};

TEST(TweenEase, EveryCurveStartsAtZeroAndEndsAtOne) {
  for (Ease e : kAll) {
    EXPECT_EQ(EaseValue(e, 0.0f), 0.0f) << static_cast<int>(e);
    EXPECT_EQ(EaseValue(e, 1.0f), 1.0f) << static_cast<int>(e);
    // Times outside 0 to 1 must give the end values exactly, even for curves that overshoot in
    // between.
    EXPECT_EQ(EaseValue(e, -0.5f), 0.0f) << static_cast<int>(e);
    EXPECT_EQ(EaseValue(e, 1.5f), 1.0f) << static_cast<int>(e);
  }
}

TEST(TweenEase, CurvesHaveTheirShapeAtTheMiddle) {
  struct Case {
    Ease ease;
    float t, value;
  };
  // InQuad gives 0.5 * 0.5 = 0.25 and OutQuad mirrors it to 0.75; InOutQuad at 0.25 is 2 * 0.25 *
  // 0.25 = 0.125.
  const Case cases[] = {
      {Ease::Linear, 0.5f, 0.5f},       {Ease::InQuad, 0.5f, 0.25f},    {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::InOutQuad, 0.5f, 0.5f},  {Ease::OutSine, 0.5f, std::sqrt(0.5f)},
      {Ease::InOutSine, 0.5f, 0.5f},    {Ease::InCubic, 0.5f, 0.125f},  {Ease::OutCubic, 0.5f, 0.875f},
  };
  for (const Case& c : cases) EXPECT_NEAR(EaseValue(c.ease, c.t), c.value, 1e-6f) << static_cast<int>(c.ease);
}

TEST(TweenEase, BackAndElasticOvershootTheEnd) {
  float backMax = 0.0f, elasticMax = 0.0f;
  for (int i = 1; i < 100; ++i) {
    backMax = std::max(backMax, EaseValue(Ease::OutBack, i / 100.0f));
    elasticMax = std::max(elasticMax, EaseValue(Ease::OutElastic, i / 100.0f));
  }
  EXPECT_GT(backMax, 1.05f);
  EXPECT_GT(elasticMax, 1.05f);
}

}  // namespace
}  // namespace dovra
