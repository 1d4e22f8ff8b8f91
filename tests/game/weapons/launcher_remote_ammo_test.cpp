#include <gtest/gtest.h>

#include <algorithm>

#include "engine/platform/device.h"
#include "game/level/game_manager.h"
#include "game/menu/drone_record_upgrade.h"
#include "game/menu/main_menu_handler.h"
#include "game/services/remote_level_config.h"
#include "tests/game/weapons/launcher_fixture.h"

namespace dovra::testing_weapons {
namespace {

constexpr const char* kUnavailable = "Remote ammo config was unavailable; using the weapon's Inspector values.";

// A level-mode scene: level controller, remote level configuration (not yet parsed), the
// drone's upgrades and a bomb launcher with scene values AmmoMax 10, FireRate 0.5.
class LauncherRemoteAmmoTest : public LauncherFixture {
 protected:
  void SetUp() override {
    MainMenuHandler::statics(rt_).SelectMode = 1;
    MainMenuHandler::statics(rt_).SelectLevel = 2;
    Load({{"name", "GameManager"}, {"components", {{{"type", "GameManager"}}}}});
    config_ = Load({{"name", "RemoteConfig"}, {"components", {{{"type", "RemoteLevelConfig"}}}}})
                  ->GetComponent<RemoteLevelConfig>();
    Load({{"name", "Upgrades"},
          {"components",
           {{{"type", "DroneUpgrade"},
             {"fields",
              {{"DronesPower", {{{"MiniGunFireRate", 0.1}, {"BombFireRate", 0.9}, {"RocketFireRate", 0.8}}}},
               {"DronesUpgration", {{{"BombFireRateUpGrade", 0.1}}}}}}}}}});
    bomb_ = MakeLauncher({{"Weapontype", "Bomb"}, {"AmmoMax", 10}, {"FireRate", 0.5}});
  }

  // Level 2 of mode 1 carries 5 bombs.
  void Parse() {
    GameConfig c;
    c.modes.push_back(ModeData{1, {LevelData{1, 1, 1}, LevelData{2, 2, 2}, LevelData{40, 5, 3}}});
    config_->gameConfig = c;
    config_->FreeModeConfig = GameConfig{};
    config_->isLoaded = true;
  }

  RemoteLevelConfig* config_ = nullptr;
  WeaponLauncher* bomb_ = nullptr;
};

TEST_F(LauncherRemoteAmmoTest, ConfigurationParsedLateFillsTheMagazineAtTheNextCheck) {
  Run(3.0);
  EXPECT_EQ(bomb_->AmmoMax, 10);
  Parse();
  Run(0.15);
  EXPECT_EQ(bomb_->AmmoMax, 10);  // between two checks
  Run(0.15);
  EXPECT_EQ(bomb_->AmmoMax, 5);
  EXPECT_EQ(bomb_->Ammo, 5);
  EXPECT_FLOAT_EQ(bomb_->FireRate, 0.5f);  // the garage feature is off: the scene's rate stays
  EXPECT_FALSE(Warned(kUnavailable));
}

TEST_F(LauncherRemoteAmmoTest, GarageFeatureOnTakesTheUpgradedFireRate) {
  rt_.Frame(0.03);                 // start: not ready yet
  bomb_->IsUpgrationShown = true;  // the services initializer's switch, as copied at start
  Parse();
  Run(0.3);
  EXPECT_EQ(bomb_->AmmoMax, 5);
  EXPECT_FLOAT_EQ(bomb_->FireRate, 0.8f);  // bomb base 0.9 minus 0.1 at level 0
}

TEST_F(LauncherRemoteAmmoTest, ConfigurationReadyAtStartAppliesAtOnce) {
  Parse();
  rt_.Frame(0.03);
  EXPECT_EQ(bomb_->AmmoMax, 5);
  EXPECT_EQ(bomb_->Ammo, 5);
  EXPECT_NE(std::find(infos_.begin(), infos_.end(), "LevelData Loaded"), infos_.end());
}

TEST_F(LauncherRemoteAmmoTest, ConfigurationNeverParsedWarnsAfterTenSecondsAndKeepsSceneValues) {
  Run(9.9);
  EXPECT_FALSE(Warned(kUnavailable));
  Run(1.2);  // forty checks 0.25 s apart, each at the first frame after its wait
  EXPECT_TRUE(Warned(kUnavailable));
  Parse();
  Run(1.0);
  EXPECT_EQ(bomb_->AmmoMax, 10);
  EXPECT_FLOAT_EQ(bomb_->FireRate, 0.5f);
}

TEST_F(LauncherRemoteAmmoTest, NoNetworkAtStartKeepsSceneValues) {
  rt_.Get<Device>().SetOnline(false);
  Parse();
  Run(1.0);
  EXPECT_EQ(bomb_->AmmoMax, 10);
  EXPECT_NE(std::find(infos_.begin(), infos_.end(), "No Internet Connection"), infos_.end());
}

}  // namespace
}  // namespace dovra::testing_weapons
