/*
 * Drives the garage through its button methods and reads the outcome from its fields and from the
 * preferences, which hold coins, ownership and the chosen drone. Each test builds its own Garage,
 * so nothing carries over between them. The store is filled before the component wakes, which puts
 * the reading of stored values under test along with the buttons.
 */
#include "game/menu/drone_garage_handler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/runtime/runtime.h"
#include "engine/scene/game_object.h"
#include "game/game_types.h"
#include "game/level/pref_keys.h"

namespace dovra {
namespace {

// A garage of three drones (prices 0, 700, 900) with its not-enough-coins panel.
struct Garage {
  Runtime rt{Def()};
  DroneGarageHandler* g = nullptr;
  GameObject* notCash = nullptr;

  // The seed callback runs before the component exists, so a test can plant stored upgrade values.
  // A negative storedDrone leaves the key unset, which is not the same as storing drone 0.
  explicit Garage(int coins, int storedDrone = -1, std::function<void(PrefStore&)> seed = {}) {
    rt.prefs().SetInt(prefs::kCoinSave, coins);
    if (seed) seed(rt.prefs());
    if (storedDrone >= 0) rt.prefs().SetInt(prefs::kDroneIndex, storedDrone);
    notCash = rt.CreateObject("NotCash");
    notCash->SetActive(false);
    GameObject* holder = rt.CreateObject("Garage");
    // Inactive while the component is added and filled, so that it wakes with three drones, their
    // prices and its panel already set.
    holder->SetActive(false);
    g = holder->AddComponent<DroneGarageHandler>();
    g->droneData.resize(3);
    g->droneData[1].Price = 700;
    g->droneData[2].Price = 900;
    g->NotCashPanel = notCash;
    holder->SetActive(true);
    rt.Frame(0.02);
  }
  int Coins() { return rt.prefs().GetInt(prefs::kCoinSave, -1); }
  static RuntimeDef Def() {
    RuntimeDef def;
    def.registerTypes = RegisterGameTypes;
    return def;
  }
};

TEST(DroneGarageHandler, AFreshInstallOwnsDroneZeroAndShowsIt) {
  Garage s(0);
  // A value of 1 means owned, both under this key and in IsLocked below.
  EXPECT_EQ(s.rt.prefs().GetInt(prefs::LockedDroneKey(0), 0), 1);
  EXPECT_EQ(s.g->DroneIndex, 0);
  EXPECT_EQ(s.g->droneData[0].IsLocked, 1);
}

TEST(DroneGarageHandler, BuyingWithExactlyThePriceLeavesNoCoinsAndOneCoinLessChangesNothing) {
  // 699 is one coin short of drone 1's price of 700: the coins stay, no ownership key is written
  // and the panel opens instead.
  Garage s(699);
  s.g->DroneSelectButton(1);
  s.g->BuyDroneButton();
  EXPECT_EQ(s.Coins(), 699);
  EXPECT_TRUE(s.notCash->activeSelf());
  EXPECT_FALSE(s.rt.prefs().HasKey(prefs::LockedDroneKey(1)));

  Garage t(700);
  t.g->DroneSelectButton(1);
  t.g->BuyDroneButton();
  EXPECT_EQ(t.Coins(), 0);
  EXPECT_EQ(t.rt.prefs().GetInt(prefs::LockedDroneKey(1), 0), 1);
  // The purchase also stores 0 here; the default of -1 tells that stored 0 from a missing key.
  EXPECT_EQ(t.rt.prefs().GetInt(prefs::kDroneShow, -1), 0);
  EXPECT_FALSE(t.notCash->activeSelf());
}

TEST(DroneGarageHandler, BrowsingStopsAtBothEndsAndAStoredDroneOutsideTheGarageShowsDroneZero) {
  Garage s(0);
  s.g->LeftButton();
  EXPECT_EQ(s.g->DroneIndex, 0);
  s.g->RightButton();
  s.g->RightButton();
  s.g->RightButton();
  EXPECT_EQ(s.g->DroneIndex, 2);
  // Index 3 is one past the last drone, and the request leaves drone 2 on show.
  s.g->DroneSelectButton(3);
  EXPECT_EQ(s.g->DroneIndex, 2);

  Garage t(0, 9);
  EXPECT_EQ(t.g->DroneIndex, 0);
}

TEST(DroneGarageHandler, ADamagedStoredUpgradeIsShownWithinItsRange) {
  struct Case {
    int level;
    float bonus;
    int shownLevel;
    float shownBonus;
  };
  // Levels are held to 0..4 and bonuses to 0..0.08, so 9 is shown as 4 and 0.5 as 0.08. A NaN
  // would pass through std::clamp unchanged, so its row checks that it still ends up as 0. The
  // last row is within both ranges and stays as stored.
  const Case cases[] = {{9, 0.5f, 4, 0.08f}, {-3, -1.0f, 0, 0.0f}, {2, std::nanf(""), 2, 0.0f}, {3, 0.06f, 3, 0.06f}};
  for (const Case& c : cases) {
    Garage s(0, -1, [&](PrefStore& p) {
      p.SetInt(prefs::UpgrationLevelKey(1), c.level);
      p.SetFloat(prefs::UpgradeValueKey(1), c.bonus);
    });
    EXPECT_EQ(s.g->droneData[1].UpgrationLevel, c.shownLevel) << c.level;
    EXPECT_NEAR(s.g->droneData[1].UpgradeValue, c.shownBonus, 1e-6f) << c.level;
  }
}

TEST(DroneGarageHandler, TheBattleButtonFliesOnlyAnOwnedDrone) {
  Garage s(0);
  s.g->DroneSelectButton(2);
  s.g->BattleButton();
  // Drone 2 has not been bought, so no choice is stored. HasKey is needed because 0 is itself a
  // valid choice, as the next press shows.
  EXPECT_FALSE(s.rt.prefs().HasKey(prefs::kDroneIndex));
  s.g->DroneSelectButton(0);
  s.g->BattleButton();
  EXPECT_EQ(s.rt.prefs().GetInt(prefs::kDroneIndex, -1), 0);
}

}  // namespace
}  // namespace dovra
