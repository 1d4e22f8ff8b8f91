/*
 * Checks tweens of vectors and rotations, and the punch and shake effects, by stepping a manager
 * and looking at the written values. Plain tweens are tested at their midpoint and their end,
 * while punches and shakes are judged over the whole history of values, since their path matters
 * as much as where they stop. Both effects must end exactly on the start value. Shakes draw from a
 * Random passed in by the caller, so a fixed seed makes a run repeatable.
 */
#include "engine/tween/value_tweens.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/random.h"
#include "engine/tween/tween_manager.h"

namespace dovra {
namespace {

// A position animated through a getter/setter pair, with every value it was given.
struct Animated {
  glm::vec3 value{0.0f};
  std::vector<glm::vec3> history;
  // The returned functions hold a pointer to this object, so it must neither move nor be destroyed
  // while a tween can still call them.
  Getter<glm::vec3> get() {
    return [this] { return value; };
  }
  Setter<glm::vec3> set() {
    return [this](const glm::vec3& v) {
      value = v;
      history.push_back(v);
    };
  }
};

void RunFor(TweenManager& tweens, float seconds, float dt = 1.0f / 60.0f) {
  // Adds up whole frames, so the time run can exceed `seconds` by part of a frame. Callers ask for
  // more than the tween lasts, so that it surely ends.
  for (float t = 0.0f; t < seconds; t += dt) tweens.Update(dt, dt);
}

TEST(TweenValues, VectorsMoveComponentWise) {
  TweenManager tweens;
  Animated pos;
  pos.value = {1, 2, 3};
  ToVec3(tweens, pos.get(), pos.set(), {3, 2, -1}, 1.0f).SetEase(Ease::Linear);
  glm::vec4 colour(1, 1, 1, 1);
  ToVec4(tweens, [&] { return colour; }, [&](const glm::vec4& c) { colour = c; }, {1, 1, 1, 0}, 1.0f)
      .SetEase(Ease::Linear);
  // Halfway, x goes from 1 to 2 and z from 3 to 1.
  tweens.Update(0.5f, 0.5f);
  EXPECT_NEAR(pos.value.x, 2.0f, 1e-6f);
  EXPECT_NEAR(pos.value.z, 1.0f, 1e-6f);
  EXPECT_NEAR(colour.a, 0.5f, 1e-6f);
  tweens.Update(0.5f, 0.5f);
  EXPECT_EQ(pos.value, glm::vec3(3, 2, -1));
  EXPECT_EQ(colour, glm::vec4(1, 1, 1, 0));
}

TEST(TweenValues, RotationsTurnAlongTheShorterArc) {
  TweenManager tweens;
  glm::quat rot(1, 0, 0, 0);
  const glm::quat end = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
  // The same end given the long way round (negated quaternion) must still take the short arc.
  ToQuat(tweens, [&] { return rot; }, [&](const glm::quat& q) { rot = q; }, -end, 2.0f).SetEase(Ease::Linear);
  tweens.Update(1.0f, 1.0f);
  const glm::vec3 forward = rot * glm::vec3(0, 0, 1);
  // Half of the 90 degree turn is 45; the long way round would point somewhere else at this
  // moment.
  EXPECT_NEAR(glm::degrees(std::atan2(forward.x, forward.z)), 45.0f, 1e-3f);
  tweens.Update(1.0f, 1.0f);
  // Quaternion equality compares components, so the final value must keep the sign the caller
  // gave, although the turn itself took the short arc.
  EXPECT_EQ(rot, glm::normalize(-end));
}

TEST(TweenValues, ALookAtTakesItsEndRotationWhenItStarts) {
  TweenManager tweens;
  glm::quat rot(1, 0, 0, 0);
  glm::vec3 aim(0, 0, 1);
  // The end is passed as a function, so it can be evaluated after the delay; fixed at creation, it
  // would look along z and leave forward.x at 0.
  ToQuat(
      tweens, [&] { return rot; }, [&](const glm::quat& q) { rot = q; },
      [&] { return glm::quatLookAtLH(glm::normalize(aim), glm::vec3(0, 1, 0)); }, 1.0f)
      .SetDelay(0.5f)
      .SetEase(Ease::InOutSine);
  aim = {1, 0, 0};  // the target moves before the turn starts
  RunFor(tweens, 2.0f);
  const glm::vec3 forward = rot * glm::vec3(0, 0, 1);
  EXPECT_NEAR(forward.x, 1.0f, 1e-5f);
}

TEST(TweenValues, APunchSwingsAndReturnsExactlyToTheStart) {
  struct Case {
    float elasticity;
    bool swingsPastStart;
  };
  for (const Case c : {Case{1.0f, true}, Case{0.0f, false}}) {
    TweenManager tweens;
    Animated scale;
    scale.value = {1, 1, 1};
    // A punch of 0.2 on a scale of 1 may peak at 1.2 at most. Elasticity decides whether it also
    // swings below 1.
    PunchVec3(tweens, scale.get(), scale.set(), {0.2f, 0.2f, 0.2f}, 0.5f, 10, c.elasticity);
    RunFor(tweens, 1.0f);
    ASSERT_FALSE(scale.history.empty());
    EXPECT_EQ(scale.value, glm::vec3(1, 1, 1));
    // `lowest` starts above any value the punch can reach, so the first sample replaces it.
    float highest = 0.0f, lowest = 2.0f;
    for (const glm::vec3& v : scale.history) {
      highest = std::max(highest, v.x);
      lowest = std::min(lowest, v.x);
    }
    EXPECT_GT(highest, 1.15f);
    EXPECT_LE(highest, 1.2f + 1e-5f);
    if (c.swingsPastStart)
      EXPECT_LT(lowest, 0.9f);
    else
      EXPECT_GE(lowest, 1.0f - 1e-6f);
  }
}

TEST(TweenValues, AShakeStaysWithinItsStrengthAndEndsExactlyOnTheStart) {
  TweenManager tweens;
  Random random(17);
  Animated camera;
  camera.value = {5, 10, -3};
  const glm::vec3 start = camera.value;
  // The zero strength on z means that axis must not move at all, which is checked exactly below.
  const glm::vec3 strength(1.0f, 0.5f, 0.0f);
  ShakeVec3(tweens, camera.get(), camera.set(), 1.0f, strength, 15, 90.0f, true, random);
  RunFor(tweens, 1.5f);
  EXPECT_EQ(camera.value, start);
  float early = 0.0f, late = 0.0f;
  const size_t n = camera.history.size();
  // Ensures that the first fifth and the last two fifths of the history both hold samples to
  // compare.
  ASSERT_GT(n, 30u);
  for (size_t i = 0; i < n; ++i) {
    const glm::vec3 offset = camera.history[i] - start;
    ASSERT_LE(std::abs(offset.x), strength.x + 1e-5f);
    ASSERT_LE(std::abs(offset.y), strength.y + 1e-5f);
    ASSERT_EQ(offset.z, 0.0f);
    const float size = glm::length(offset);
    // OutQuad covers the path quickly at first: the early frames see the strong offsets.
    if (i < n / 5) early = std::max(early, size);
    if (i > n * 3 / 5) late = std::max(late, size);
  }
  EXPECT_GT(early, 0.3f);
  EXPECT_LT(late, early * 0.5f);  // fading out
}

TEST(TweenValues, AShakeWithoutFadeKeepsItsStrengthAndFollowsTheSeed) {
  // Each call builds its own manager and generator, so two histories can differ only through the
  // seed.
  const auto shake = [](uint32_t seed) {
    TweenManager tweens;
    Random random(seed);
    Animated pos;
    ShakeVec3(tweens, pos.get(), pos.set(), 1.0f, 2.0f, 10, 45.0f, false, random).SetEase(Ease::Linear);
    RunFor(tweens, 1.2f);
    EXPECT_EQ(pos.value, glm::vec3(0.0f));
    return pos.history;
  };
  const std::vector<glm::vec3> a = shake(3), b = shake(3), c = shake(4);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  float late = 0.0f;
  // Looks at the last quarter, where a fading shake would be weak, but leaves out the final
  // samples, where the shake returns to its start.
  for (size_t i = a.size() * 3 / 4; i + 4 < a.size(); ++i) late = std::max(late, glm::length(a[i]));
  for (const glm::vec3& v : a) ASSERT_LE(glm::length(v), 2.0f + 1e-5f);
  EXPECT_GT(late, 1.0f);
}

TEST(TweenValues, AShakeWithNoRandomnessSwingsBackAndForthOnOneLine) {
  TweenManager tweens;
  Random random(8);
  Animated pos;
  ShakeVec3(tweens, pos.get(), pos.set(), 1.0f, 1.0f, 10, 0.0f, false, random).SetEase(Ease::Linear);
  RunFor(tweens, 1.2f);
  glm::vec3 axis(0.0f);
  // Any clearly displaced sample gives the line's direction; the tiny ones near the start would be
  // unreliable.
  for (const glm::vec3& v : pos.history)
    if (glm::length(v) > 0.5f) axis = glm::normalize(v);
  ASSERT_GT(glm::length(axis), 0.0f);
  // The cross product with a unit axis has the length of the distance from that line, so it is
  // zero for swings to either side.
  for (const glm::vec3& v : pos.history) EXPECT_NEAR(glm::length(glm::cross(v, axis)), 0.0f, 1e-4f);
}

}  // namespace
}  // namespace dovra
