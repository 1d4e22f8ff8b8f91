/*
 * Tests the main menu on its own, so the results also show how it behaves when the objects it
 * normally inherits from the first scene are absent. MenuScene sets up panels and settings before
 * the component wakes. The tests then call the button methods and read panel visibility, stored
 * keys and the device's list of opened pages.
 */
#include "game/menu/main_menu_handler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/device.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/game_object.h"
#include "game/game_types.h"
#include "game/level/pref_keys.h"

namespace dovra {
namespace {

// A menu with two panels and its two mode parts, without the services of the first scene.
struct MenuScene {
  Runtime rt{Def()};
  MainMenuHandler* menu = nullptr;
  GameObject* panels[2] = {};
  GameObject* mode = nullptr;
  GameObject* modeRC = nullptr;

  MenuScene() {
    for (int i = 0; i < 2; ++i) {
      panels[i] = rt.CreateObject("Panel" + std::to_string(i));
      panels[i]->SetActive(false);
    }
    mode = rt.CreateObject("Mode");
    modeRC = rt.CreateObject("ModeRC");
    // Both parts start hidden, so whichever is found active later was switched on by the menu.
    mode->SetActive(false);
    modeRC->SetActive(false);
    GameObject* holder = rt.CreateObject("Menu");
    // Held inactive until the fields are set, because the menu already shows a panel and a mode
    // part as it starts.
    holder->SetActive(false);
    menu = holder->AddComponent<MainMenuHandler>();
    menu->Panels = {panels[0], panels[1]};
    menu->Mode = mode;
    menu->ModeRC = modeRC;
    menu->PolicyUrl = "https://dovra.example/privacy";
    menu->StoreDetailsUrl = "market://details";
    menu->PackageId = "com.dovra.dronestrike";
    menu->MoreGamesUrl = "market://search?q=pub:Dovra";
    holder->SetActive(true);
    rt.Frame(0.02);
  }
  static RuntimeDef Def() {
    RuntimeDef def;
    def.registerTypes = RegisterGameTypes;
    return def;
  }
};

TEST(MainMenuHandler, OpensThePagesOfItsSettingsByNameAndNothingForOtherNames) {
  MenuScene s;
  // Only the first three names match. A lower-case policy, the unknown Store and an empty name
  // open nothing, so the comparison is exact and case-sensitive.
  for (const char* name : {"Policy", "RateUs", "MoreGames", "policy", "Store", ""}) s.menu->URLButtons(name);
  // Pages are listed in the order they were opened. The rating page is put together from
  // StoreDetailsUrl, ?id= and PackageId; the other two are used as they stand.
  EXPECT_EQ(s.rt.Get<Device>().openedUrls(),
            (std::vector<std::string>{"https://dovra.example/privacy", "market://details?id=com.dovra.dronestrike",
                                      "market://search?q=pub:Dovra"}));
}

TEST(MainMenuHandler, WithoutTheServicesShowsTheOrdinaryModePanelAndKeepsTheGarageStepOff) {
  MenuScene s;
  EXPECT_EQ(MainMenuHandler::Instance(s.rt), s.menu);
  EXPECT_TRUE(s.panels[0]->activeSelf());
  EXPECT_TRUE(s.mode->activeSelf());
  EXPECT_FALSE(s.modeRC->activeSelf());
  EXPECT_FALSE(s.menu->IsShowGaragePanel);
  // The preferences began empty, so the 1 for mode 0 was stored by the start itself.
  EXPECT_EQ(s.rt.prefs().GetInt(prefs::ModeLockedKey(0), 0), 1);
  s.menu->WatchAd_GetCoin();  // does nothing without the initializer
  s.menu->AdShowButton("Level_Button");
  EXPECT_EQ(s.rt.prefs().GetInt(prefs::kCoinSave, 0), 0);
}

TEST(MainMenuHandler, RefusesAPanelItDoesNotHave) {
  MenuScene s;
  s.menu->ChangePanelBtn(1);
  EXPECT_EQ(s.menu->ScreenIndex, 1);
  // The panels are 0 and 1, so 7 and -1 miss at either end. Both the index and the visible panel
  // have to stay as the call with 1 left them.
  s.menu->ChangePanelBtn(7);
  s.menu->ChangePanelBtn(-1);
  EXPECT_EQ(s.menu->ScreenIndex, 1);
  EXPECT_TRUE(s.panels[1]->activeSelf());
  EXPECT_FALSE(s.panels[0]->activeSelf());
}

}  // namespace
}  // namespace dovra
