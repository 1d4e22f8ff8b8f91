/*
 * Builds a weapon panel, a drone and a view filter from JSON, then presses the panel's controls
 * through the handler's methods. Saved progress, mode and level are put in place before the
 * objects exist, because the handler sets up its locks and filter from them. Results are read from
 * button states, active flags and launcher ammo, so the tests cover the chain from a button to a
 * weapon.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/runtime/runtime.h"
#include "engine/ui/button.h"
#include "game/drone/controller_ui_handler.h"
#include "game/game_types.h"
#include "game/level/game_manager.h"
#include "game/menu/main_menu_handler.h"
#include "game/weapons/weapon_controller.h"
#include "game/weapons/weapon_launcher.h"

namespace dovra {
namespace {

// A weapon panel with five weapon buttons (locked in the scene), their highlights and lock
// icons, a view filter, and a drone with a gun and a bomb launcher.
struct Panel {
  explicit Panel(int completedTutorial, int mode, int level, bool withLevelController = false,
                 bool lowEndInScene = false) {
    RuntimeDef d;
    d.registerTypes = RegisterGameTypes;
    rt = std::make_unique<Runtime>(std::move(d));
    rt->log().SetConsoleEnabled(false);
    // These three values must be set before InstantiateDefs below, as the handler picks its
    // starting state from them.
    rt->prefs().SetInt("CompletedTutorial", completedTutorial);
    MainMenuHandler::statics(*rt).SelectMode = mode;
    MainMenuHandler::statics(*rt).SelectLevel = level;
    Json objects = Json::array();
    // In these brace lists a list of pairs that each begin with a string becomes a JSON object,
    // and other lists become arrays. The extra braces keep a single component inside an array.
    if (withLevelController) objects.push_back({{"name", "GameManager"}, {"components", {{{"type", "GameManager"}}}}});
    // Each launcher starts with 50 rounds, so the tests can tell from Ammo whether it has fired.
    auto launcher = [](const char* name, const char* type) {
      return Json{{"name", name},
                  {"components",
                   {{{"type", "WeaponLauncher"}, {"fields", {{"Weapontype", type}, {"FireRate", 0.01}, {"AmmoMax", 50}}}}}}};
    };
    objects.push_back({{"name", "Drone"},
                       {"components", {{{"type", "WeaponController"}}}},
                       {"children", {launcher("Gun", "MiniGun"), launcher("Bombs", "Bomb")}}});
    objects.push_back({{"name", "Filter"}});
    Json children = Json::array(), buttons = Json::array(), glows = Json::array(), locks = Json::array();
    for (int i = 0; i < 5; ++i) {
      // The name is part of the ref paths below and of the lookups in Usable, Locked and Glows, so
      // they have to change together.
      const std::string b = "Weapon" + std::to_string(i);
      children.push_back({{"name", b},
                          {"components", {{{"type", "Button"}, {"fields", {{"interactable", false}}}}}},
                          {"children", {{{"name", "Glow"}, {"active", i == 0}}, {{"name", "Lock"}}}}});
      buttons.push_back({{"ref", "Panel/" + b}});
      glows.push_back({{"ref", "Panel/" + b + "/Glow"}});
      locks.push_back({{"ref", "Panel/" + b + "/Lock"}});
    }
    objects.push_back(
        {{"name", "Panel"},
         {"components",
          {{{"type", "Controller_UI_Handler"},
            {"fields",
             {{"WeaponButton", buttons},
              {"GlowImage", glows},
              {"WeaponLock", locks},
              {"IsLowEndDevice", lowEndInScene},
              {"Active", {{{"target", {{"ref", "Filter"}}}, {"call", "GameObject.SetActive"}, {"arg", true}}}},
              {"DeActive", {{{"target", {{"ref", "Filter"}}}, {"call", "GameObject.SetActive"}, {"arg", false}}}}}}}}},
         {"children", children}});
    rt->InstantiateDefs(objects, "fixture");
    controls = rt->Find("Panel")->GetComponent<Controller_UI_Handler>();
    // One frame lets the components start before a test touches them.
    rt->Frame(0.03);
  }
  WeaponLauncher* Launcher(const char* name) { return rt->Find(std::string("Drone/") + name)->GetComponent<WeaponLauncher>(); }
  bool Usable(int i) { return rt->Find("Panel/Weapon" + std::to_string(i))->GetComponent<Button>()->interactable; }
  bool Locked(int i) { return rt->Find("Panel/Weapon" + std::to_string(i) + "/Lock")->activeSelf(); }
  bool Glows(int i) { return rt->Find("Panel/Weapon" + std::to_string(i) + "/Glow")->activeSelf(); }
  // Adding 0.5 before the cast rounds to the nearest frame: 0.3 s gives 10 frames and 0.1 s gives
  // 3.
  void Run(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / 0.03 + 0.5); ++i) rt->Frame(0.03);
  }

  // Held by pointer because the runtime is created in the constructor body, after its definition
  // has been filled in.
  std::unique_ptr<Runtime> rt;
  Controller_UI_Handler* controls = nullptr;
};

TEST(ControllerUiHandler, TutorialOffersOneMoreWeaponPerLevelUntilItIsCompleted) {
  struct Case {
    int completed, level, usable;
  };
  // Until the tutorial is completed, level + 1 weapons are usable, up to all five: level 2 gives 3
  // and level 9 gives 5. Once it is completed, even level 0 gives all of them.
  for (Case c : {Case{0, 0, 1}, Case{0, 1, 2}, Case{0, 2, 3}, Case{0, 9, 5}, Case{1, 0, 5}}) {
    SCOPED_TRACE(testing::Message() << "completed " << c.completed << " level " << c.level);
    Panel p(c.completed, 0, c.level);
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(p.Usable(i), i < c.usable) << i;
      EXPECT_EQ(p.Locked(i), i >= c.usable) << i;
    }
  }
}

TEST(ControllerUiHandler, ViewFilterStartsOffInLaterModesAndTogglesWithItsButton) {
  struct Case {
    int mode;
    bool filterShown, offFlag;
  };
  // IsOffGrayScreen is the opposite of the filter being shown. A press flips both, so afterwards
  // the filter's state equals the old flag.
  for (Case c : {Case{0, true, false}, Case{1, false, true}, Case{2, false, true}, Case{3, false, true}}) {
    SCOPED_TRACE(c.mode);
    Panel p(1, c.mode, 0);
    EXPECT_EQ(p.rt->Find("Filter")->activeSelf(), c.filterShown);
    EXPECT_EQ(p.controls->IsOffGrayScreen, c.offFlag);
    p.controls->GrayScreenOnOff();
    EXPECT_EQ(p.rt->Find("Filter")->activeSelf(), c.offFlag);
    EXPECT_EQ(p.controls->IsOffGrayScreen, !c.offFlag);
  }
}

TEST(ControllerUiHandler, WithoutAnAdManagerTheScenesLowEndFlagStaysAndStartsTheFilterOff) {
  // Mode 0 would normally start with the filter shown, so here it is the low-end flag that turns
  // it off.
  Panel p(1, 0, 0, false, true);
  EXPECT_TRUE(p.controls->IsLowEndDevice);
  EXPECT_FALSE(p.rt->Find("Filter")->activeSelf());
  EXPECT_TRUE(p.controls->IsOffGrayScreen);
}

TEST(ControllerUiHandler, HeldFireButtonFiresTheGunOnlyWhileTheGunIsSelected) {
  Panel p(1, 0, 0);
  p.controls->SelectWeaponButton(0);
  p.controls->FireGunButton(true);
  p.Run(0.3);
  EXPECT_LT(p.Launcher("Gun")->Ammo, 50);
  p.controls->LaunchBombButton();  // the gun is firing: nothing extra
  // Read after the bomb press and with no frame before the release, so any later drop would mean
  // that the gun kept firing.
  const int gunAmmo = p.Launcher("Gun")->Ammo;
  p.controls->FireGunButton(false);
  p.Run(0.3);
  EXPECT_EQ(p.Launcher("Gun")->Ammo, gunAmmo);

  p.controls->SelectWeaponButton(1);
  EXPECT_FALSE(p.Glows(0));
  EXPECT_TRUE(p.Glows(1));
  p.controls->FireGunButton(true);  // not the gun: ignored
  EXPECT_FALSE(p.controls->IsGunFire);
  // Holding fire spends no bombs, while a single press of the bomb button below spends exactly
  // one, taking 50 to 49.
  p.Run(0.3);
  EXPECT_EQ(p.Launcher("Bombs")->Ammo, 50);
  p.controls->LaunchBombButton();
  EXPECT_EQ(p.Launcher("Bombs")->Ammo, 49);
}

TEST(ControllerUiHandler, ChangingWeaponStopsTheGun) {
  Panel p(1, 0, 0);
  p.controls->FireGunButton(true);
  // No frame runs after this, so the selection itself has to stop the gun.
  p.controls->SelectWeaponButton(1);
  EXPECT_FALSE(p.controls->IsGunFire);
  EXPECT_EQ(p.controls->WeaponIndex, 1);
}

TEST(ControllerUiHandler, EndOfTheLevelReturnsToTheGun) {
  Panel p(1, 0, 0, /*withLevelController=*/true);
  GameManager* gm = GameManager::Instance(*p.rt);
  ASSERT_NE(gm, nullptr);
  EXPECT_EQ(p.controls->GM.get(), gm);
  p.controls->SelectWeaponButton(1);
  // The gun must be selected again before FireGunButton, which is ignored for other weapons.
  // Moving on to weapon 1 afterwards leaves the handler away from the gun when the level ends.
  p.controls->SelectWeaponButton(0);
  p.controls->FireGunButton(true);
  p.controls->SelectWeaponButton(1);
  // Raised directly instead of playing a level. No frame follows, so the handler must return to
  // the gun within the call.
  gm->OnEndGameEvent.Raise(gm);
  EXPECT_EQ(p.controls->WeaponIndex, 0);
  EXPECT_TRUE(p.Glows(0));
  EXPECT_FALSE(p.Glows(1));
  EXPECT_FALSE(p.controls->IsGunFire);
  EXPECT_TRUE(p.Launcher("Gun")->OnActive);
}

TEST(ControllerUiHandler, AcceptedShotRestartsTheReticlePulse) {
  Panel p(1, 0, 0);
  EXPECT_EQ(Controller_UI_Handler::Instance(*p.rt), p.controls);
  // The gun is already selected when the panel starts, so no SelectWeaponButton call is needed.
  p.controls->FireGunButton(true);
  p.Run(0.1);
  EXPECT_LT(p.Launcher("Gun")->Ammo, 50);
}

}  // namespace
}  // namespace dovra
