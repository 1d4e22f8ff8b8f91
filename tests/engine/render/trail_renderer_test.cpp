/*
 * Checks how a trail records its object's path, drops old points and is drawn as a line. Each
 * frame moves the object first and samples afterwards, so the x of a point tells the frame it came
 * from. Points disappear by age, by Clear, or at once when the kept time is zero.
 */
#include <gtest/gtest.h>

#include "engine/render/render_system.h"
#include "engine/render/trail_renderer.h"
#include "engine/runtime/runtime.h"

namespace dovra {
namespace {

// Moves its object 1 m along x in LateUpdate, the last step before trails sample.
struct LateMover : Component {
  void LateUpdate() override { transform().SetLocalPosition(transform().localPosition() + Vec3(1.0f, 0.0f, 0.0f)); }
};

// The object moves 1 m per frame, well above the minimum distance of 0.1, so distance never
// suppresses a sample here.
struct Trail : ::testing::Test {
  void SetUp() override {
    GameObject* o = rt.CreateObject("Bullet");
    o->AddComponent<LateMover>();
    trail = o->AddComponent<TrailRenderer>();
    trail->time = 0.35f;
    trail->minVertexDistance = 0.1f;
  }
  std::vector<float> Xs() const {
    std::vector<float> xs;
    for (const TrailPoint& p : trail->points()) xs.push_back(p.position.x);
    return xs;
  }
  Runtime rt;
  TrailRenderer* trail = nullptr;
};

TEST_F(Trail, KeepsOnlyThePointsOfTheLastTimeSeconds) {
  // After the tenth frame the point at x = 7 is 0.3 s old and stays, while x = 6 is 0.4 s old and
  // goes. The limit of 0.35 falls between two frames, which keeps rounding from deciding the
  // result.
  for (int i = 0; i < 10; ++i) rt.Frame(0.1);
  // Sampled after each LateUpdate (x = 1..10); only those at most 0.35 s old remain.
  EXPECT_EQ(Xs(), (std::vector<float>{7, 8, 9, 10}));
}

TEST_F(Trail, StopsGrowingWhileNotEmittingAndFadesOut) {
  for (int i = 0; i < 3; ++i) rt.Frame(0.1);
  trail->emitting = false;
  // The object moves on to x = 4 without a sample; the oldest point is 0.3 s old and still kept.
  rt.Frame(0.1);
  EXPECT_EQ(Xs(), (std::vector<float>{1, 2, 3}));
  for (int i = 0; i < 5; ++i) rt.Frame(0.1);
  EXPECT_TRUE(Xs().empty());
}

TEST_F(Trail, PooledResetWithZeroTimeAndClearKeepsNothing) {
  for (int i = 0; i < 3; ++i) rt.Frame(0.1);
  trail->time = 0.0f;
  trail->Clear();
  rt.Frame(0.1);
  EXPECT_TRUE(Xs().empty());
  // The object has moved on to x = 4 meanwhile, so the first point of the new trail is at 5, with
  // nothing joining it to the old path.
  trail->time = 0.35f;
  rt.Frame(0.1);
  EXPECT_EQ(Xs(), (std::vector<float>{5}));
}

TEST_F(Trail, DrawsFromTheTailToTheObject) {
  for (int i = 0; i < 3; ++i) rt.Frame(0.1);
  trail->transform().SetLocalPosition({3.5f, trail->transform().localPosition().y, trail->transform().localPosition().z});  // moved since the last sample
  DrawList d = rt.Get<RenderSystem>().Collect();
  ASSERT_EQ(d.lines.size(), 1u);
  EXPECT_TRUE(d.lines[0].trail);
  // Three sampled points plus the object's present position, which is added when drawing so that
  // the trail reaches the object.
  ASSERT_EQ(d.lines[0].pointCount, 4u);
  EXPECT_FLOAT_EQ(d.linePoints[d.lines[0].firstPoint].x, 1.0f);
  EXPECT_FLOAT_EQ(d.linePoints[d.lines[0].firstPoint + 3].x, 3.5f);
}

TEST(TrailRenderer, AStillObjectAddsNoPoints) {
  Runtime rt;
  auto* trail = rt.CreateObject("Still")->AddComponent<TrailRenderer>();
  for (int i = 0; i < 5; ++i) rt.Frame(0.1);
  // The first sample is taken in any case; later ones need movement.
  EXPECT_EQ(trail->positionCount(), 1);
}

}  // namespace
}  // namespace dovra
