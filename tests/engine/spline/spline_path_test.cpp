/*
 * Checks SplinePath, a curve through control points that is queried with t from 0 to 1 measured by
 * distance travelled. Small inputs (no point, one, two, repeated points) pin down the fallbacks,
 * and kCurvy serves the tests of passing through points, even speed and tangents. Open paths stop
 * at their ends while closed ones wrap t around. Exact comparisons are used where the result must
 * hit a value, tolerances where the curve is approximated.
 */
#include "engine/spline/spline_path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/engine/expect_near.h"

namespace dovra {
namespace {

const std::vector<glm::vec3> kCurvy = {
    {0, 0, 0}, {4, 0, 10}, {-6, 2, 14}, {-5, 0, 30}, {12, -1, 31}, {13, 0, 33}, {20, 5, 60}};

TEST(SplinePath, AnEmptyPathStaysAtTheOrigin) {
  SplinePath path;
  EXPECT_EQ(path.Length(), 0.0f);
  EXPECT_EQ(path.PositionAt(0.5f), glm::vec3(0.0f));
  // With no direction to derive, the tangent falls back to +z instead of normalizing a zero
  // vector.
  EXPECT_EQ(path.TangentAt(0.5f), glm::vec3(0, 0, 1));
}

TEST(SplinePath, AOnePointPathStaysOnItsPoint) {
  SplinePath path({{1, 2, 3}}, false);
  EXPECT_EQ(path.Length(), 0.0f);
  EXPECT_EQ(path.PositionAt(0.0f), glm::vec3(1, 2, 3));
  EXPECT_EQ(path.PositionAt(1.0f), glm::vec3(1, 2, 3));
  EXPECT_EQ(path.TangentAt(0.3f), glm::vec3(0, 0, 1));
}

TEST(SplinePath, ATwoPointPathIsAStraightLine) {
  SplinePath path({{0, 0, 0}, {0, 0, 50}}, false);
  EXPECT_FLOAT_EQ(path.Length(), 50.0f);
  ExpectNear(path.PositionAt(0.2f), {0, 0, 10}, 1e-5f);
  EXPECT_EQ(path.PositionAt(0.5f), glm::vec3(0, 0, 25));
  ExpectNear(path.TangentAt(0.7f), {0, 0, 1}, 1e-6f);
  // Outside [0, 1] an open path stops at its ends.
  EXPECT_EQ(path.PositionAt(-1.0f), glm::vec3(0, 0, 0));
  EXPECT_EQ(path.PositionAt(2.0f), glm::vec3(0, 0, 50));
}

TEST(SplinePath, RepeatedPointsAreMerged) {
  // Left unmerged, the pairs would form segments of zero length, and the end at t = 1 would have
  // no direction.
  SplinePath path({{0, 0, 0}, {0, 0, 0}, {10, 0, 0}, {10, 0, 0}}, false);
  EXPECT_FLOAT_EQ(path.Length(), 10.0f);
  EXPECT_EQ(path.PositionAt(0.5f), glm::vec3(5, 0, 0));
  ExpectNear(path.TangentAt(1.0f), {1, 0, 0}, 1e-6f);
}

TEST(SplinePath, UnevenlySpacedPointsOnALineGiveAStraightPath) {
  SplinePath path({{0, 0, 0}, {0, 0, 5}, {0, 0, 12}, {0, 0, 50}}, false);
  EXPECT_NEAR(path.Length(), 50.0f, 1e-3f);
  for (float t : {0.1f, 0.2f, 0.5f, 0.9f}) {
    const glm::vec3 p = path.PositionAt(t);
    // Position follows distance, not point index. At t = 0.2 the path is at z = 10, in the second
    // segment, while an equal share of t per segment would still be in the first, below z = 5.
    EXPECT_NEAR(p.z, 50.0f * t, 0.05f) << t;
    EXPECT_NEAR(p.x, 0.0f, 1e-5f);
    ExpectNear(path.TangentAt(t), {0, 0, 1}, 1e-4f);
  }
}

TEST(SplinePath, ACurveGoesThroughEveryControlPoint) {
  SplinePath path(kCurvy, false);
  for (const glm::vec3& point : kCurvy) {
    float nearest = 1e9f;
    // The chords add up to about 86, so 4000 steps sample the curve every few hundredths of a
    // unit, fine enough for the 0.05 limit.
    for (int i = 0; i <= 4000; ++i) nearest = std::min(nearest, glm::length(path.PositionAt(i / 4000.0f) - point));
    EXPECT_LT(nearest, 0.05f);
  }
  EXPECT_EQ(path.PositionAt(0.0f), kCurvy.front());
  ExpectNear(path.PositionAt(1.0f), kCurvy.back(), 1e-4f);
}

TEST(SplinePath, EqualStepsOfTCoverEqualDistances) {
  SplinePath path(kCurvy, false);
  // The curve is longer than the chords between its points.
  float chords = 0.0f;
  for (size_t i = 1; i < kCurvy.size(); ++i) chords += glm::length(kCurvy[i] - kCurvy[i - 1]);
  EXPECT_GT(path.Length(), chords);

  const int steps = 200;
  const float expected = path.Length() / steps;
  float walked = 0.0f;
  for (int i = 0; i < steps; ++i) {
    const float step = glm::length(path.PositionAt((i + 1) / float(steps)) - path.PositionAt(i / float(steps)));
    // A straight step is slightly shorter than the arc it spans, hence a tolerance of 1% per step
    // and 0.1% for the sum.
    EXPECT_NEAR(step, expected, expected * 0.01f) << "step " << i;
    walked += step;
  }
  EXPECT_NEAR(walked, path.Length(), path.Length() * 0.001f);
}

TEST(SplinePath, TangentsPointAlongTheTravel) {
  SplinePath path(kCurvy, false);
  // Leaves out both ends so that the probes at t ± 0.001 stay inside the open path, where t is not
  // clamped.
  for (int i = 1; i < 100; ++i) {
    const float t = i / 100.0f;
    const glm::vec3 tangent = path.TangentAt(t);
    EXPECT_NEAR(glm::length(tangent), 1.0f, 1e-5f);
    const glm::vec3 ahead = glm::normalize(path.PositionAt(t + 1e-3f) - path.PositionAt(t - 1e-3f));
    // A dot product above 0.999 allows an angle of roughly 2.5 degrees.
    EXPECT_GT(glm::dot(tangent, ahead), 0.999f) << t;
  }
}

TEST(SplinePath, AClosedSquareLoopsBackToItsStart) {
  const std::vector<glm::vec3> corners = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}};
  SplinePath path(corners, true);
  EXPECT_GT(path.Length(), 40.0f);  // rounder, so longer, than the square
  // The circle's diameter is the square's diagonal, 10 · √2, so its length is about 44.4.
  EXPECT_LT(path.Length(), 10.0f * 3.1416f * 1.4143f);  // and shorter than the circle through the corners
  // Four equal sides: each quarter of the length reaches the next corner.
  for (int i = 0; i < 4; ++i) ExpectNear(path.PositionAt(i * 0.25f), corners[static_cast<size_t>(i)], 1e-3f);
  ExpectNear(path.PositionAt(1.0f), corners[0], 1e-3f);
  // t wraps around.
  ExpectNear(path.PositionAt(1.25f), path.PositionAt(0.25f), 1e-4f);
  ExpectNear(path.PositionAt(-0.25f), path.PositionAt(0.75f), 1e-4f);
  // No kink where the loop closes.
  EXPECT_GT(glm::dot(path.TangentAt(0.0f), path.TangentAt(0.9999f)), 0.999f);
  // The direction at a corner follows the line between its neighbours: from (0, 0, 10) to (10, 0,
  // 0) is (10, 0, -10), normalized.
  ExpectNear(path.TangentAt(0.0f), glm::normalize(glm::vec3(1, 0, -1)), 1e-3f);
}

TEST(SplinePath, AClosedPathRepeatingItsFirstPointHasNoExtraSegment) {
  SplinePath once({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}}, true);
  // Closing the path already joins the last point to the first. The repeated point must not add a
  // segment of zero length.
  SplinePath repeated({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}, {0, 0, 0}}, true);
  EXPECT_FLOAT_EQ(once.Length(), repeated.Length());
}

TEST(SplinePath, NewPointsRebuildThePath) {
  SplinePath path({{0, 0, 0}, {0, 0, 50}}, false);
  path.SetPoints({{0, 0, 0}, {0, 20, 0}}, false);
  // The length of 50 from the first points must not linger after SetPoints.
  EXPECT_FLOAT_EQ(path.Length(), 20.0f);
  EXPECT_EQ(path.PositionAt(0.5f), glm::vec3(0, 10, 0));
  EXPECT_FALSE(path.Closed());
  EXPECT_EQ(path.Points().size(), 2u);
}

}  // namespace
}  // namespace dovra
