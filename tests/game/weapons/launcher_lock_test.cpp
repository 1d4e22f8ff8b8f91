#include <gtest/gtest.h>

#include "tests/game/weapons/launcher_fixture.h"

namespace dovra::testing_weapons {
namespace {

// A seeker at the origin looking along +z, the scene's finder and one enemy.
class LauncherLockTest : public LauncherFixture {
 protected:
  void SetUpScene(float enemyZ, float timeToLock) {
    Load({{"name", "WeaponSystem"},
          {"components", {{{"type", "FinderPool"}}, {{"type", "WeaponSystemManager"}}}}});
    seeker_ = MakeLauncher({{"OnActive", true}, {"Seeker", true}, {"DistanceLock", 50.0}, {"TimeToLock", timeToLock}});
    enemy_ = Load({{"name", "Tank"}, {"tag", "Enemy"}, {"position", {0, 0, enemyZ}}});
  }
  WeaponLauncher* seeker_ = nullptr;
  GameObject* enemy_ = nullptr;
};

TEST_F(LauncherLockTest, FirstAnswerOfTheFinderIsEmptySoTheLockComesOneFrameLater) {
  SetUpScene(20.0f, 0.0f);
  rt_.Frame(0.03);  // the finder's first answer for "Enemy" is null
  EXPECT_EQ(seeker_->target.get(), nullptr);
  rt_.Frame(0.03);
  EXPECT_EQ(seeker_->target.get(), enemy_);
}

TEST_F(LauncherLockTest, LockDistanceIsStrictBothWays) {
  // Exactly at DistanceLock: not acquired.
  SetUpScene(50.0f, 0.0f);
  Run(0.09);
  EXPECT_EQ(seeker_->target.get(), nullptr);
  enemy_->transform().SetLocalPosition(Vec3(0, 0, 49.9f));
  Run(0.06);
  ASSERT_EQ(seeker_->target.get(), enemy_);

  // Once locked, a target exactly at DistanceLock is kept; beyond it the lock is lost.
  seeker_->TimeToLock = 100.0f;  // no re-acquisition: only the loss rule decides
  enemy_->transform().SetLocalPosition(Vec3(0, 0, 50.0f));
  Run(0.06);
  EXPECT_EQ(seeker_->target.get(), enemy_);
  enemy_->transform().SetLocalPosition(Vec3(0, 0, 50.5f));
  Run(0.06);
  EXPECT_EQ(seeker_->target.get(), nullptr);
}

TEST_F(LauncherLockTest, LockIsRefusedOutsideTheAimCone) {
  SetUpScene(20.0f, 0.0f);
  enemy_->transform().SetLocalPosition(Vec3(20.0f, 0.0f, 10.0f));  // cosine about 0.45 < 0.8
  Run(0.12);
  EXPECT_EQ(seeker_->target.get(), nullptr);
}

TEST_F(LauncherLockTest, NoNewLockBeforeTimeToLockHasPassedSinceTheLastReset) {
  SetUpScene(20.0f, 1.0f);
  // The first lock needs the game clock past TimeToLock (the last reset is at 0).
  Run(0.9);
  EXPECT_EQ(seeker_->target.get(), nullptr);
  Run(0.3);
  ASSERT_EQ(seeker_->target.get(), enemy_);

  // The target leaves the range at t: the lock drops and is not taken again before t + 1.
  enemy_->transform().SetLocalPosition(Vec3(0, 0, 80.0f));
  Run(0.03);
  ASSERT_EQ(seeker_->target.get(), nullptr);
  const float resetAt = seeker_->timetolockcount;
  EXPECT_NEAR(resetAt, rt_.time().time, 1e-4);
  enemy_->transform().SetLocalPosition(Vec3(0, 0, 20.0f));
  Run(0.9);
  EXPECT_EQ(seeker_->target.get(), nullptr);
  Run(0.3);
  EXPECT_EQ(seeker_->target.get(), enemy_);
}

TEST_F(LauncherLockTest, UnlockRestartsTheCoolDown) {
  SetUpScene(20.0f, 0.5f);
  Run(0.6);
  ASSERT_EQ(seeker_->target.get(), enemy_);
  seeker_->Unlock();
  Run(0.3);
  EXPECT_EQ(seeker_->target.get(), nullptr);
  Run(0.3);
  EXPECT_EQ(seeker_->target.get(), enemy_);
}

}  // namespace
}  // namespace dovra::testing_weapons
