/*
 * Checks what a launcher's shot sets off through the scene's shared services: the object pool, the
 * target finder and the camera shaker. Each service is loaded as a scene object from JSON and then
 * reached through its component or a static accessor. Refreshes, pool returns and shake decay
 * happen as frames run, so the tests step the clock between an action and the check of its result.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/weapons/camera_effect_component.h"
#include "game/weapons/camera_effects.h"
#include "game/weapons/camera_shaker.h"
#include "game/weapons/finder_pool.h"
#include "game/weapons/object_pool_manager.h"
#include "game/weapons/weapon_system.h"
#include "game/weapons/weapon_system_manager.h"
#include "tests/game/weapons/launcher_fixture.h"

namespace dovra::testing_weapons {
namespace {

using LauncherServicesTest = LauncherFixture;

TEST_F(LauncherServicesTest, SystemManagerFillsTheRegistryAndClearsItsServicesWhenItGoes) {
  GameObject* sys = Load({{"name", "WeaponSystem"},
                          {"components", {{{"type", "ObjectPoolManager"}}, {{"type", "FinderPool"}}, {{"type", "WeaponSystemManager"}}}}});
  // No frame has run since the load, so the registry must be filled while the object is being
  // created, not at its first frame.
  EXPECT_EQ(WeaponSystem::Pool(rt_), sys->GetComponent<ObjectPoolManager>());
  FinderPool* finder = WeaponSystem::Finder(rt_);
  ASSERT_EQ(finder, sys->GetComponent<FinderPool>());
  EXPECT_EQ(finder->FindTargetTag("Enemy"), nullptr);
  ASSERT_EQ(finder->TargetList.size(), 1u);
  // Only the manager component is destroyed. Its object and the finder stay alive, which is why
  // the finder's emptied list can still be read after the next frame.
  rt_.Destroy(sys->GetComponent<WeaponSystemManager>());
  rt_.Frame(0.03);
  EXPECT_TRUE(finder->TargetList.empty());
}

TEST_F(LauncherServicesTest, FinderRefreshesOnlyTheTagsAskedForOncePerFrame) {
  FinderPool* finder = Load({{"name", "Finder"}, {"components", {{{"type", "FinderPool"}}}}})->GetComponent<FinderPool>();
  Load({{"name", "A"}, {"tag", "Enemy"}});
  // The first request for a tag returns null but registers the tag; a repeated request gets the
  // collector, here already holding A without a frame in between.
  EXPECT_EQ(finder->FindTargetTag("Enemy"), nullptr);
  EXPECT_EQ(finder->FindTargetTag("EnemyVehicle"), nullptr);
  TargetCollector* enemies = finder->FindTargetTag("Enemy");
  ASSERT_NE(enemies, nullptr);
  EXPECT_EQ(enemies->Targets.size(), 1u);

  Load({{"name", "B"}, {"tag", "Enemy"}});
  Load({{"name", "Hidden"}, {"tag", "Enemy"}, {"active", false}});
  EXPECT_EQ(enemies->Targets.size(), 1u);  // not before the next refresh
  // This frame serves the repeated request for "Enemy": B joins A, Hidden is left out because it
  // is inactive, and the request flag is cleared again.
  rt_.Frame(0.03);
  EXPECT_EQ(enemies->Targets.size(), 2u);
  EXPECT_FALSE(enemies->IsActive);
  EXPECT_EQ(finder->TargetTypeCount, 1);  // only "Enemy" was asked for again

  Load({{"name", "C"}, {"tag", "Enemy"}});
  rt_.Frame(0.03);  // nobody asked: the list stays as it was
  EXPECT_EQ(enemies->Targets.size(), 2u);
}

TEST_F(LauncherServicesTest, PooledMuzzleFlashFollowsTheMuzzlePointJustAdvancedTo) {
  Load({{"name", "WeaponSystem"},
        {"components", {{{"type", "ObjectPoolManager"}}, {{"type", "FinderPool"}}, {{"type", "WeaponSystemManager"}}}}});
  const Json children = Json::array({{{"name", "Left"}, {"position", {-1, 0, 0}}}, {{"name", "Right"}, {"position", {1, 0, 0}}}});
  WeaponLauncher* gun = MakeLauncher({{"FireRate", 0.01},
                                      {"MissileOuter", {{{"ref", "Gun/Left"}}, {{"ref", "Gun/Right"}}}},
                                      {"Muzzle", {{"template", "templates/weapons/muzzle_flash.json"}}},
                                      {"MuzzleLifeTime", 0.1}},
                                     Vec3(0.0f), children);
  rt_.Frame(0.05);
  gun->Shoot();
  // Spawned at the left point, then attached to the right one (the next in rotation), keeping
  // its world position.
  GameObject* right = rt_.Find("Gun/Right");
  ASSERT_EQ(right->transform().childCount(), 1u);
  // Holding a plain reference across the wait relies on pooling: the flash is switched off at the
  // end of its lifetime, not destroyed.
  GameObject& flash = right->transform().GetChild(0)->gameObject();
  EXPECT_NEAR(flash.transform().position().x, -1.0f, 1e-5f);
  Run(0.3);  // its lifetime is over: back in the pool
  EXPECT_FALSE(flash.activeSelf());
}

TEST_F(LauncherServicesTest, ShotShakesTheCameraWeakerWithDistance) {
  Load({{"name", "Shaker"}, {"components", {{{"type", "CameraShaker"}}}}});
  GameObject* cam = Load({{"name", "Cam"}, {"position", {0, 0, 50}}, {"components", {{{"type", "CameraEffectComponent"}}}}});
  WeaponLauncher* gun = MakeLauncher({{"FireRate", 0.01}, {"ShakeForce", {0, 2, 0}}});
  rt_.Frame(0.03);
  CameraShaker* shaker = rt_.GetStatics<CameraEffects::Statics>().Shaker.get();
  ASSERT_NE(shaker, nullptr);
  gun->Shoot();
  // The shaker holds the launcher's ShakeForce with its sign reversed, so 2 becomes -2.
  EXPECT_EQ(shaker->forcePower, Vec3(0, -2, 0));
  rt_.Frame(0.01);
  // One 0.01 s frame takes 5 % off the force: -2 * 0.95 = -1.9.
  const float decayed = -2.0f * (1.0f - 5.0f * 0.01f);
  EXPECT_NEAR(shaker->forcePower.y, decayed, 1e-5f);
  // The sine uses the clock after the frame, so the expected value has to be computed here and not
  // before the step.
  EXPECT_NEAR(shaker->ShakeMagnitude.y, decayed * std::sin(80.0 * rt_.time().time), 1e-4f);
  // 50 units from the shot with MaxDistance 100: half the offset, times ShakeMult 0.2.
  EXPECT_NEAR(cam->transform().position().y, shaker->ShakeMagnitude.y * 0.5f * 0.2f, 1e-3f);
}

}  // namespace
}  // namespace dovra::testing_weapons
