// The selected drone's upgrades reach what its weapons deal: in the gameplay scene as shipped,
// drone 5 at upgrade level 4 hits a tank with its gun and rockets for the drone's
// effective damage, not the projectiles' template values.
#include <gtest/gtest.h>

#include <string>

#include "engine/runtime/runtime.h"
#include "game/battle/battle_session.h"
#include "game/menu/drone_record_upgrade.h"
#include "game/weapons/damage_manager.h"
#include "game/weapons/weapon_launcher.h"

namespace dovra {
namespace {

using battle::BattleSession;

struct ShotCase {
  const char* launcher;  // under the drone's weapon rig
  float distance;        // metres in front of the launcher
  int damage;            // what the tank loses
};

TEST(UpgradedDamage, DroneFiveAtLevelFourHitsForItsOwnDamage) {
  // Drone 5: gun 40, rockets 115; level 4 adds 12 and 32 (the projectiles' own values are 20 and
  // 60). Bombs fall in an arc and are checked by tests/scenarios/weapons/upgraded_drone_damage_and_wreck_blast.json.
  const ShotCase cases[] = {{"Gun", 20.0f, 52}, {"Rockets", 20.0f, 147}};
  for (const ShotCase& c : cases) {
    SCOPED_TRACE(c.launcher);
    BattleSession s(0, 0, 7);
    ASSERT_TRUE(s.loaded());
    s.Run(3.0);
    s.rt().prefs().SetInt("DroneIndex", 5);
    s.rt().prefs().SetInt("UpgrationLevel5", 4);
    DroneUpgrade* up = DroneUpgrade::Instance(s.rt());
    ASSERT_NE(up, nullptr);
    up->GetDronePower();
    GameObject* launcher = s.rt().Find("Levels_Manager/PlayerDrone/CameraRig/DroneCamera/Weapons/" + std::string(c.launcher));
    ASSERT_NE(launcher, nullptr);
    auto* gun = launcher->GetComponent<WeaponLauncher>();
    ASSERT_NE(gun, nullptr);
    const Vec3 at = gun->transform().position() + gun->transform().forward() * c.distance;
    GameObject* tank = s.rt().Instantiate(s.rt().assets().Template("templates/enemies/tank.json"), at, Quat(1, 0, 0, 0));
    ASSERT_NE(tank, nullptr);
    tank->transform().SetPosition(at - Vec3(0.0f, 1.0f, 0.0f));  // its hull's middle on the line of fire
    auto* hp = tank->GetComponent<DamageManager>();
    ASSERT_NE(hp, nullptr);
    s.Frame();
    const int before = hp->HP;
    gun->Shoot();
    s.Run(1.0);
    EXPECT_EQ(before - hp->HP, c.damage);
  }
}

}  // namespace
}  // namespace dovra
