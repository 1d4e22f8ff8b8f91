// The keyboard-and-mouse weapon display: scrolling through the controller's weapons, its
// labels, and the pointer switch.
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/ui/gui.h"
#include "game/weapons/mouse_lock.h"
#include "game/weapons/tank_hud.h"
#include "game/weapons/weapon_controller.h"
#include "tests/game/enemies/enemy_test_support.h"

namespace dovra {
namespace {

using testing::EnemyRuntimeDef;

TEST(TankHUD, ScrollWrapsAtBothEnds) {
  Runtime rt(EnemyRuntimeDef());
  GameObject* tank = rt.CreateObject("Tank");
  // The object stays inactive while it is put together, so the controller and the display are both
  // attached before it comes into play.
  tank->SetActive(false);
  auto* wc = tank->AddComponent<WeaponController>();
  auto* hud = tank->AddComponent<TankHUD>();
  tank->SetActive(true);
  wc->WeaponLists.resize(3);  // three slots; the display only moves the index
  rt.Frame(0.02);
  struct Case {
    float scroll;
    int expected;
  };
  // Each case goes on from the index the one before it left, so their order matters. From 0 with
  // three slots: down wraps to 2, up wraps to 0, up gives 1, down gives 0.
  for (const Case& c : {Case{-1.0f, 2}, Case{1.0f, 0}, Case{1.0f, 1}, Case{-1.0f, 0}}) {
    rt.Get<Input>().PushScroll(c.scroll);
    rt.Frame(0.02);
    // The controller and the display each hold an index, and the two must agree after every
    // scroll.
    EXPECT_EQ(wc->CurrentWeapon, c.expected);
    EXPECT_EQ(hud->currentWeapon, c.expected);
  }
}

TEST(TankHUD, LabelsTheSelectedSlot) {
  Runtime rt(EnemyRuntimeDef());
  GameObject* tank = rt.CreateObject("Tank");
  tank->SetActive(false);
  auto* wc = tank->AddComponent<WeaponController>();
  tank->AddComponent<TankHUD>();
  tank->SetActive(true);
  wc->WeaponLists.resize(2);
  rt.Frame(0.02);
  const auto& cmds = rt.Get<Gui>().commands();
  // Stops the test before the indexed reads below if fewer commands were drawn.
  ASSERT_GE(cmds.size(), 5u);
  EXPECT_EQ(cmds[0].text, "Weapon Index 0");
  EXPECT_EQ(cmds[0].fontSize, 15);
  EXPECT_EQ(cmds[1].text, "Esc back to mainmenu");
  // The label is placed from the bottom edge: on a screen 720 high it lies at 720 - 95 = 625.
  EXPECT_FLOAT_EQ(cmds[1].rect.y, 720.0f - 95.0f);
}

TEST(TankHUD, EscapeStartsTheMenuLoadAndKeepsTheFlag) {
  Runtime rt(EnemyRuntimeDef());
  GameObject* tank = rt.CreateObject("Tank");
  tank->SetActive(false);
  tank->AddComponent<WeaponController>();
  auto* hud = tank->AddComponent<TankHUD>();
  tank->SetActive(true);
  rt.Frame(0.02);
  rt.Get<Input>().PushKey(KeyCode::Escape, true);
  // Several frames pass so that the load request can be handled and the flag is seen to outlast
  // it.
  for (int i = 0; i < 5; ++i) rt.Frame(0.02);
  // There is no "Menu" scene here: the engine logs it and the game stays where it is.
  EXPECT_TRUE(hud->isLoadingMenu);
  EXPECT_EQ(rt.activeSceneName(), "");
}

TEST(MouseLock, LockHidesAndHoldsThePointer) {
  Runtime rt(EnemyRuntimeDef());
  Input& input = rt.Get<Input>();
  // The flag lives in the runtime's statics, while visibility and lock mode belong to the input.
  // One call has to move all three together, in both directions.
  MouseLock::MouseLocked(rt, true);
  EXPECT_TRUE(rt.GetStatics<MouseLock::Statics>().mouseLocked);
  EXPECT_FALSE(input.cursorVisible());
  EXPECT_EQ(input.cursorLockState(), CursorLockMode::Locked);
  MouseLock::MouseLocked(rt, false);
  EXPECT_TRUE(input.cursorVisible());
  EXPECT_EQ(input.cursorLockState(), CursorLockMode::None);
}

}  // namespace
}  // namespace dovra
