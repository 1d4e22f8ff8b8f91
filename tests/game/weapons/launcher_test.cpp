/*
 * Drives a single launcher by calling Shoot and stepping frames, then checks its firing rhythm,
 * ammunition, spread, muzzle rotation and aim point. The first frame runs the launcher's start,
 * which refills Ammo from AmmoMax, so tests that need a nearly empty magazine set Ammo after that
 * frame. A shot also needs enough time on the clock, so the tests pair small FireRate values with
 * longer frames. Projectiles are counted through the fixture's list of shots.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/physics/scene_physics.h"
#include "game/drone/controller_ui_handler.h"
#include "tests/game/weapons/launcher_fixture.h"

namespace dovra::testing_weapons {
namespace {

using LauncherTest = LauncherFixture;

TEST_F(LauncherTest, HeldTriggerFiresOnceEveryTwoFireRates) {
  WeaponLauncher* gun = MakeLauncher({{"FireRate", 0.1}, {"AmmoMax", 100}});
  gun->Missile = Shot();
  std::vector<double> shotTimes;
  int last = 100;
  rt_.Frame(0.03);
  for (int i = 0; i < 40; ++i) {  // the gun button held for 1.2 s of 0.03 s frames
    gun->Shoot();
    // A drop in Ammo marks an admitted shot. The time is read before the next frame, so it is the
    // moment of the shot itself.
    if (gun->Ammo != last) shotTimes.push_back(rt_.time().time);
    last = gun->Ammo;
    rt_.Frame(0.03);
  }
  // First admitted once the clock passes FireRate, then at the first frame after each 0.2 s.
  ASSERT_EQ(shotTimes.size(), 6u);
  EXPECT_NEAR(shotTimes[0], 0.12, 1e-6);
  // The wait is twice FireRate, 0.2 s, but shots can only fall on 0.03 s frames, so the gap rounds
  // up to seven frames, 0.21 s. From 0.12 s this gives six shots, the last at 1.17 s, inside the
  // loop's final call at 1.2 s.
  for (size_t i = 1; i < shotTimes.size(); ++i) EXPECT_NEAR(shotTimes[i] - shotTimes[i - 1], 0.21, 1e-6);
  EXPECT_EQ(Shots().size(), 6u);
}

TEST_F(LauncherTest, EmptyMagazineRefusesTheShotReleasesTheGunAndAsksFreeModeForARefill) {
  GameObject* panel = Load({{"name", "Panel"}, {"components", {{{"type", "Controller_UI_Handler"}}}}});
  GameObject* freeMode = Load({{"name", "FreeMode"}, {"components", {{{"type", "FreeModeManager"}}}}});
  WeaponLauncher* gun = MakeLauncher({{"FireRate", 0.01}});
  gun->Missile = Shot();
  rt_.Frame(0.03);
  gun->Ammo = 1;
  auto* controls = panel->GetComponent<Controller_UI_Handler>();
  auto* offers = freeMode->GetComponent<FakeFreeModeManager>();

  controls->IsGunFire = true;
  // Taking the last round is still a normal shot: the gun button stays held and no refill is
  // offered until a shot is refused.
  gun->Shoot();
  EXPECT_EQ(gun->Ammo, 0);
  EXPECT_TRUE(controls->IsGunFire);
  EXPECT_EQ(offers->offers, 0);

  // The frame outlasts two FireRates (0.02 s), so the next shot is refused for lack of ammunition
  // and not for coming too early.
  rt_.Frame(0.03);
  gun->Shoot();
  EXPECT_EQ(gun->Ammo, 0);
  EXPECT_FALSE(controls->IsGunFire);
  EXPECT_EQ(offers->offers, 1);
  EXPECT_EQ(Shots().size(), 1u);
}

TEST_F(LauncherTest, InfinityAmmoIsClearedAtStart) {
  // The loaded Ammo of 2 does not survive the start either: it is replaced by AmmoMax, 7.
  WeaponLauncher* gun = MakeLauncher({{"InfinityAmmo", true}, {"AutoReload", true}, {"AmmoMax", 7}, {"Ammo", 2}});
  rt_.Frame(0.03);
  EXPECT_FALSE(gun->InfinityAmmo);
  EXPECT_FALSE(gun->AutoReload);
  EXPECT_EQ(gun->Ammo, 7);
}

TEST_F(LauncherTest, OneRoundFiresNumBulletProjectilesJitteredBySpread) {
  WeaponLauncher* gun = MakeLauncher({{"NumBullet", 3}, {"Spread", 1.0}, {"FireRate", 0.01}});
  gun->Missile = Shot();
  rt_.Frame(0.03);
  // A single round has to be enough for all three projectiles, as NumBullet does not multiply the
  // cost.
  gun->Ammo = 1;
  gun->Shoot();
  EXPECT_EQ(gun->Ammo, 0);
  const auto shots = Shots();
  ASSERT_EQ(shots.size(), 3u);
  for (GameObject* s : shots) {
    const Vec3 f = s->transform().forward();
    // d = forward + up to 0.01 per axis, then normalised.
    EXPECT_LT(AngleBetween(f, kForward), 1.2f);
    // The worst case is 0.01 on both sideways axes and -0.01 along forward: about 0.82 degrees, a
    // dot product near 0.9999, inside both limits.
    EXPECT_GT(glm::dot(f, kForward), 0.9997f);
  }
  EXPECT_NE(shots[0]->transform().forward(), shots[1]->transform().forward());
}

TEST_F(LauncherTest, ShotsAlternateBetweenTwoMuzzlePoints) {
  const Json children = Json::array({{{"name", "Left"}, {"position", {-1, 0, 0}}}, {{"name", "Right"}, {"position", {1, 0, 0}}}});
  WeaponLauncher* gun = MakeLauncher({{"FireRate", 0.01}, {"MissileOuter", {{{"ref", "Gun/Left"}}, {{"ref", "Gun/Right"}}}}},
                                     Vec3(0.0f), children);
  gun->Missile = Shot();
  std::vector<float> xs;
  for (int i = 0; i < 3; ++i) {
    rt_.Frame(0.05);
    const size_t before = Shots().size();
    gun->Shoot();
    const auto shots = Shots();
    ASSERT_EQ(shots.size(), before + 1);
    // The position is read before another frame runs, so the projectile is still at its muzzle
    // point.
    xs.push_back(shots.back()->transform().position().x);
  }
  EXPECT_EQ(xs, (std::vector<float>{-1.0f, 1.0f, -1.0f}));
  // The index moves on after each launch: 0, 1, 0 were used, which leaves 1 for the next shot.
  EXPECT_EQ(gun->currentOuter, 1);
}

TEST_F(LauncherTest, AimPointKeepsItsValueWhenTheRayHitsTheProjectilesOwnTag) {
  WeaponLauncher* gun = MakeLauncher({{"OnActive", true}, {"MaxAimRange", 100}});
  gun->Missile = Shot();
  GameObject* wall = Load({{"name", "Wall"},
                           {"tag", "Enemy"},
                           {"position", {0, 0, 10}},
                           {"components", {{{"type", "BoxCollider"}, {"fields", {{"size", {4, 4, 1}}}}}}}});
  Run(0.1);
  // The wall is centred at z 10 and 1 deep, so the ray meets its front face at 9.5.
  EXPECT_NEAR(gun->AimPoint.z, 9.5f, 1e-3f);
  EXPECT_EQ(gun->AimObject.get(), wall);

  // A stray bullet between the gun and the wall: the aim stays where it was.
  Load({{"name", "Stray"},
        {"tag", "Bullet"},
        {"position", {0, 0, 5}},
        {"components", {{{"type", "BoxCollider"}, {"fields", {{"size", {1, 1, 1}}}}}}}});
  Run(0.1);
  // Had the stray bullet counted as a hit, the aim would have moved to its front face at 4.5.
  EXPECT_NEAR(gun->AimPoint.z, 9.5f, 1e-3f);
  EXPECT_EQ(gun->AimObject.get(), wall);

  // Nothing in the way: the far end of the ray.
  rt_.Destroy(wall);
  for (GameObject* r : rt_.Roots())
    if (r->name == "Stray") rt_.Destroy(r);
  Run(0.1);
  // With the gun at the origin, the end of the ray is MaxAimRange, 100, along z.
  EXPECT_NEAR(gun->AimPoint.z, 100.0f, 1e-3f);
  EXPECT_EQ(gun->AimObject.get(), nullptr);
}

}  // namespace
}  // namespace dovra::testing_weapons
