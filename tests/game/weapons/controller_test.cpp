/*
 * Builds a drone from scene data and checks how its weapon controller collects launchers, selects
 * among them, fires and refills. Before each test the fixture loads the drone and plays one frame;
 * the tests then call the controller and read the outcome off the launchers, found by path. The
 * rockets' object is inactive and stays out of the list, so the gun is index 0 and the bombs are
 * index 1, and the indices used below rest on that order.
 */
#include <gtest/gtest.h>

#include "engine/render/mesh_renderer.h"
#include "game/weapons/weapon_controller.h"
#include "tests/game/weapons/launcher_fixture.h"

namespace dovra::testing_weapons {
namespace {

// A drone with a weapon controller and three launchers (gun, bombs, rockets), each with a
// visible model; the rockets' object starts switched off.
class WeaponControllerTest : public LauncherFixture {
 protected:
  void SetUp() override {
    auto launcher = [](const char* name, const char* type, bool active) {
      return Json{{"name", name},
                  {"active", active},
                  {"components",
                   {{{"type", "WeaponLauncher"}, {"fields", {{"Weapontype", type}, {"FireRate", 0.01}, {"AmmoMax", 5}}}},
                    {{"type", "MeshRenderer"}, {"fields", {{"mesh", "Cube"}}}}}}};
    };
    drone_ = Load({{"name", "Drone"},
                   {"components",
                    {{{"type", "WeaponController"}, {"fields", {{"TargetTag", {"Enemy", "EnemyVehicle"}}, {"HideNoUse", true}}}}}},
                   {"children", {launcher("Gun", "MiniGun", true), launcher("Bombs", "Bomb", true), launcher("Rockets", "Rocket", false)}}});
    controller_ = drone_->GetComponent<WeaponController>();
    rt_.Frame(0.03);
  }
  // Looks the launcher up by path, independently of the controller's list. The path must name an
  // existing object, because the result of Find is dereferenced unchecked.
  WeaponLauncher* At(const char* path) { return rt_.Find(path)->GetComponent<WeaponLauncher>(); }

  GameObject* drone_ = nullptr;
  WeaponController* controller_ = nullptr;
};

TEST_F(WeaponControllerTest, GathersTheLaunchersOfItsActiveChildrenInOrderAndHandsThemItsTags) {
  ASSERT_EQ(controller_->WeaponLists.size(), 2u);
  EXPECT_EQ(controller_->WeaponLists[0].get(), At("Drone/Gun"));
  EXPECT_EQ(controller_->WeaponLists[1].get(), At("Drone/Bombs"));
  EXPECT_EQ(At("Drone/Bombs")->TargetTag, (std::vector<std::string>{"Enemy", "EnemyVehicle"}));
  // Find also reaches inactive objects, so this shows that the controller left the rockets
  // switched off.
  EXPECT_FALSE(rt_.Find("Drone/Rockets")->activeSelf());
}

TEST_F(WeaponControllerTest, SelectingAWeaponFlagsOnlyItAndHidesTheOthers) {
  controller_->SelectWeaponIndex(1);
  EXPECT_EQ(controller_->CurrentWeapon, 1);
  EXPECT_FALSE(At("Drone/Gun")->OnActive);
  EXPECT_TRUE(At("Drone/Bombs")->OnActive);
  EXPECT_FALSE(rt_.Find("Drone/Gun")->GetComponent<MeshRenderer>()->enabled());
  EXPECT_TRUE(rt_.Find("Drone/Bombs")->GetComponent<MeshRenderer>()->enabled());
  EXPECT_EQ(controller_->GetCurrentWeapon(), At("Drone/Bombs"));

  // From index 1 the next would be 2, which equals the list size, so the selection returns to 0.
  controller_->SwitchWeapon();  // wraps to the gun
  EXPECT_EQ(controller_->CurrentWeapon, 0);
  EXPECT_TRUE(At("Drone/Gun")->OnActive);
  EXPECT_TRUE(rt_.Find("Drone/Gun")->GetComponent<MeshRenderer>()->enabled());
}

TEST_F(WeaponControllerTest, LaunchFiresTheCurrentWeaponAndRefillFillsIt) {
  rt_.Frame(0.03);
  controller_->LaunchWeapon(1);
  EXPECT_EQ(controller_->CurrentWeapon, 1);
  // One shot from the AmmoMax of 5 leaves 4, and the gun keeps its 5.
  EXPECT_EQ(At("Drone/Bombs")->Ammo, 4);
  EXPECT_EQ(At("Drone/Gun")->Ammo, 5);
  EXPECT_FALSE(At("Drone/Bombs")->OnActive);  // launching by index does not select

  controller_->RefillAmmo();
  EXPECT_EQ(At("Drone/Bombs")->Ammo, 5);
  // The refill sets the count at once and still leaves the launcher reloading, so full ammo does
  // not mean the reload is over.
  EXPECT_TRUE(At("Drone/Bombs")->Reloading);

  controller_->CurrentWeapon = 7;  // beyond the list: nothing to fire or refill
  EXPECT_EQ(controller_->GetCurrentWeapon(), nullptr);
  // The index stays at 7 for both calls, which have to return without touching a launcher.
  controller_->LaunchWeapon();
  controller_->RefillAmmo();
}

}  // namespace
}  // namespace dovra::testing_weapons
