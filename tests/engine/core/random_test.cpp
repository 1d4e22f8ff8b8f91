/*
 * Pins down the random generator: equal seeds give equal sequences, a known seed gives known
 * values, ranges keep their bounds, and shapes and rotations spread evenly. All seeds are fixed,
 * so the statistical checks see the same draws in each run and do not fail by chance. Changing the
 * order or number of draws in a test changes the values that follow.
 */
#include "engine/core/random.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <vector>

namespace dovra {
namespace {

TEST(Random, SameSeedGivesTheSameSequence) {
  Random a(1234), b(1234), c(4321);
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    const int x = a.Range(0, 1000);
    EXPECT_EQ(x, b.Range(0, 1000));
    // The |= does not short-circuit, so c draws in every round and stays in step with the other
    // two.
    differs |= x != c.Range(0, 1000);
  }
  EXPECT_TRUE(differs);
  // Seeding again after 100 draws must match a new generator, which shows that no old state is
  // left behind.
  a.Seed(1234);
  Random fresh(1234);
  EXPECT_EQ(a.Value(), fresh.Value());
}

// Replays depend on these exact values: they must not change with the compiler, the
// standard library or a refactoring of the mappings.
TEST(Random, MappingsGiveTheSameValuesEverywhere) {
  Random r(42);
  std::array<int, 4> ints{};
  for (int& v : ints) v = r.Range(0, 100);
  EXPECT_EQ(ints, (std::array<int, 4>{42, 67, 76, 14}));
  const float value = r.Value();
  // Compared exactly, without a tolerance, since a change in the last bit would already make
  // replays drift apart.
  EXPECT_EQ(value, 0.731993973f);
  const float ranged = r.Range(-5.0f, 5.0f);
  EXPECT_EQ(ranged, 2.79691029f);
}

TEST(Random, IntRangeStaysInsideItsBoundsAndHitsEveryValue) {
  Random r(7);
  struct Case {
    int min, max;
  };
  // The upper bound is excluded: {-5, 3} has the eight values -5 to 2, and {100, 101} has just
  // 100.
  for (const Case c : {Case{0, 10}, Case{-5, 3}, Case{100, 101}}) {
    std::vector<int> hits(static_cast<size_t>(c.max - c.min), 0);
    for (int i = 0; i < 2000; ++i) {
      const int v = r.Range(c.min, c.max);
      ASSERT_GE(v, c.min);
      ASSERT_LT(v, c.max);
      ++hits[static_cast<size_t>(v - c.min)];
    }
    for (int h : hits) EXPECT_GT(h, 0);
  }
  // An empty or reversed range gives back its minimum.
  EXPECT_EQ(r.Range(5, 5), 5);
  EXPECT_EQ(r.Range(5, -3), 5);
  for (int i = 0; i < 100; ++i) {
    const int v = r.Range(INT_MIN, INT_MAX);  // the widest span does not overflow
    EXPECT_LT(v, INT_MAX);
  }
}

TEST(Random, IntRangeIsEvenlySpread) {
  Random r(99);
  std::array<int, 10> hits{};
  const int draws = 100000;
  for (int i = 0; i < draws; ++i) ++hits[static_cast<size_t>(r.Range(0, 10))];
  // 10000 hits are expected per value, with a tolerance of 1000. The standard deviation is about
  // 95, so an even generator stays well inside.
  for (int h : hits) EXPECT_NEAR(h, draws / 10, draws / 100);
}

// Unlike the int range, a float range may return its upper bound. The test allows both ends but
// asks only that draws come within 0.01 of them.
TEST(Random, FloatRangesIncludeTheirBounds) {
  Random r(3);
  float lo = 1.0f, hi = 0.0f;
  for (int i = 0; i < 10000; ++i) {
    const float v = r.Value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
    const float w = r.Range(-2.0f, 3.0f);
    ASSERT_GE(w, -2.0f);
    ASSERT_LE(w, 3.0f);
  }
  EXPECT_LT(lo, 0.01f);
  EXPECT_GT(hi, 0.99f);
  EXPECT_EQ(r.Range(4.0f, 4.0f), 4.0f);
}

TEST(Random, ShapesStayOnOrInsideTheUnitShapes) {
  Random r(11);
  int innerHalf = 0;
  glm::vec3 mean(0.0f);
  const int draws = 20000;
  for (int i = 0; i < draws; ++i) {
    const glm::vec3 in = r.InsideUnitSphere();
    ASSERT_LE(glm::length(in), 1.0f + 1e-6f);
    innerHalf += glm::length(in) < 0.5f;
    const glm::vec3 on = r.OnUnitSphere();
    ASSERT_NEAR(glm::length(on), 1.0f, 1e-5f);
    mean += on;
    ASSERT_LE(glm::length(r.InsideUnitCircle()), 1.0f + 1e-6f);
    ASSERT_NEAR(glm::length(r.RotationUniform()), 1.0f, 1e-5f);
  }
  // Uniform over the volume: an eighth of the points lie within half the radius.
  EXPECT_NEAR(static_cast<double>(innerHalf) / draws, 0.125, 0.01);
  // Directions that favour no side cancel out. For 20000 draws the mean's length is typically
  // about 0.007.
  EXPECT_LT(glm::length(mean / static_cast<float>(draws)), 0.03f);
}

// Unit length alone would not show a rotation that prefers some directions, so this one looks at
// where the forward axis ends up.
TEST(Random, UniformRotationsPointEverywhere) {
  Random r(5);
  glm::vec3 mean(0.0f);
  int up = 0;
  const int draws = 20000;
  for (int i = 0; i < draws; ++i) {
    const glm::vec3 f = r.RotationUniform() * glm::vec3(0, 0, 1);
    mean += f;
    up += f.y > 0.5f;  // the cap above 30 degrees of elevation holds a quarter of the sphere
  }
  EXPECT_LT(glm::length(mean / static_cast<float>(draws)), 0.03f);
  EXPECT_NEAR(static_cast<double>(up) / draws, 0.25, 0.015);
}

}  // namespace
}  // namespace dovra
