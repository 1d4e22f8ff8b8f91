/*
 * Feeds hand-built particle lists to the scorch marks, one call per simulated frame, and checks
 * where marks appear, how they fade and when they go. The order of frames matters: a system seen
 * in consecutive frames counts as one burst, and a frame without it ends that burst.
 */
#include "app/render/effects.h"

#include <gtest/gtest.h>

#include "app/render/terrain.h"

namespace dovra::app {
namespace {

class ScorchMarksTest : public ::testing::Test {
 protected:
  // Stands in for particle systems: only their addresses matter.
  int bomb = 0, rocket = 0, smoke = 0;
  const TerrainShape ground{TerrainRecipe{}, glm::vec3(0.0f, -0.5f, 0.0f), 200.0f, 200.0f};
  ScorchMarks marks;

  static ParticleDraw Particle(const void* system, ParticleLook look, Vec3 at, float size = 3.0f) {
    ParticleDraw p;
    // The pointer really leads to an int, so it may serve as an identity only; it must not be read
    // through.
    p.renderer = static_cast<const Renderer*>(system);
    p.look = look;
    p.position = at;
    p.size = size;
    return p;
  }
  void Frame(std::vector<ParticleDraw> particles, float dt = 1.0f / 30) {
    DrawList list;
    list.particles = std::move(particles);
    marks.Update(list, dt, &ground);
  }
};

TEST_F(ScorchMarksTest, AFireBurstNearTheGroundLeavesOneMarkOnTheGround) {
  Frame({Particle(&bomb, ParticleLook::Fire, Vec3(10, 1, 20)), Particle(&bomb, ParticleLook::Fire, Vec3(11, 2, 20))});
  for (int i = 0; i < 30; ++i) Frame({Particle(&bomb, ParticleLook::Fire, Vec3(10, 2, 20))});
  ASSERT_EQ(marks.marks().size(), 1u);
  EXPECT_FLOAT_EQ(marks.marks()[0].position.x, 10.0f);
  EXPECT_NEAR(marks.marks()[0].position.y, -0.5f, 0.1f) << "on the ground, not at the fire";
  EXPECT_FLOAT_EQ(ScorchMarks::Opacity(marks.marks()[0]), 1.0f);
}

TEST_F(ScorchMarksTest, OnlyFireCloseAboveTheGroundScorchesIt) {
  // The fire is 30.5 above the ground at -0.5; smoke and sparks are 0.5 above it, so their look
  // alone rules them out.
  Frame({Particle(&bomb, ParticleLook::Fire, Vec3(0, 30, 0)),      // an air burst
         Particle(&smoke, ParticleLook::Smoke, Vec3(5, 0, 0)),     // smoke
         Particle(&rocket, ParticleLook::Spark, Vec3(-5, 0, 0))});  // sparks
  EXPECT_TRUE(marks.marks().empty());
  DrawList none;
  ScorchMarks noGround;
  none.particles = {Particle(&bomb, ParticleLook::Fire, Vec3(0, 0, 0))};
  noGround.Update(none, 0.1f, nullptr);
  EXPECT_TRUE(noGround.marks().empty()) << "without a terrain there is no ground to mark";
}

TEST_F(ScorchMarksTest, AReusedEffectMarksAgainEachTimeItShowsAfterAGap) {
  Frame({Particle(&bomb, ParticleLook::Fire, Vec3(0, 0, 0))});
  Frame({});  // back in its pool
  Frame({Particle(&bomb, ParticleLook::Fire, Vec3(30, 0, 0))});
  EXPECT_EQ(marks.marks().size(), 2u);
}

TEST_F(ScorchMarksTest, MarksFadeOutGoAfterTheirLifetimeAndTheOldestMakeRoom) {
  Frame({Particle(&bomb, ParticleLook::Fire, Vec3(0, 0, 0))});
  // Leaves half of the fade time to live, hence opacity 0.5; the kFade step below carries the mark
  // past its lifetime.
  Frame({}, ScorchMarks::kLifetime - ScorchMarks::kFade * 0.5f);
  ASSERT_EQ(marks.marks().size(), 1u);
  EXPECT_NEAR(ScorchMarks::Opacity(marks.marks()[0]), 0.5f, 0.01f);
  Frame({}, ScorchMarks::kFade);
  EXPECT_TRUE(marks.marks().empty());

  // Bursts lie at x = 0 to kMax + 2, so dropping 0, 1 and 2 leaves 3 in front. The loop's
  // simulated time must stay below kLifetime, or marks would go by age first.
  for (size_t i = 0; i < ScorchMarks::kMax + 3; ++i) {
    Frame({Particle(&bomb, ParticleLook::Fire, Vec3(static_cast<float>(i), 0, 0))});
    Frame({});
  }
  ASSERT_EQ(marks.marks().size(), ScorchMarks::kMax);
  EXPECT_FLOAT_EQ(marks.marks().front().position.x, 3.0f) << "the three oldest went";
}

}  // namespace
}  // namespace dovra::app
