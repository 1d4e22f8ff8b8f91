/*
 * Reads the wheel and Escape in Update and draws text labels in OnGUI, both through the weapon
 * controller found in Start. Update changes the controller's index first and then copies it to
 * currentWeapon, which OnGUI draws. Without a controller neither does anything, Escape included.
 */
#include "game/weapons/tank_hud.h"

#include "engine/input/input.h"
#include "engine/platform/screen.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/gui.h"
#include "game/weapons/weapon_controller.h"
#include "game/weapons/weapon_launcher.h"

namespace dovra {

void TankHUD::Start() { weaponManager = GetComponent<WeaponController>(); }

void TankHUD::Update() {
  WeaponController* wc = weaponManager.get();
  if (!wc) return;
  Input& input = rt().Get<Input>();
  if (input.GetKey(KeyCode::Escape) && !isLoadingMenu) StartCoroutine(LoadMenuAsync());
  const int32_t count = static_cast<int32_t>(wc->WeaponLists.size());
  const float scroll = input.mouseScrollDelta().y;
  if (count > 0 && scroll < 0.0f) {
    // With three weapons, scrolling down from index 0 gives -1 and wraps to 2, while scrolling up
    // from 2 gives 3 and wraps to 0. An empty list leaves the index alone.
    wc->CurrentWeapon -= 1;
    if (wc->CurrentWeapon < 0) wc->CurrentWeapon = count - 1;
  } else if (count > 0 && scroll > 0.0f) {
    wc->CurrentWeapon += 1;
    if (wc->CurrentWeapon >= count) wc->CurrentWeapon = 0;
  }
  currentWeapon = wc->CurrentWeapon;
}

Co TankHUD::LoadMenuAsync() {
  isLoadingMenu = true;
  auto op = rt().LoadSceneAsync(kMenuScene);
  // A missing scene has been logged by the engine; the flag stays set so it is not retried.
  if (!op) co_return;
  while (!op->isDone) co_await NextFrame();
}

void TankHUD::OnGUI() {
  WeaponController* wc = weaponManager.get();
  // The list may have changed since Update, and others can set the index, so it is checked before
  // it is used below.
  if (!wc || currentWeapon < 0 || currentWeapon >= static_cast<int32_t>(wc->WeaponLists.size())) return;
  Gui& gui = rt().Get<Gui>();
  const float h = static_cast<float>(rt().Get<Screen>().height());
  gui.labelFontSize = 15;
  gui.Label({20, 20, 300, 30}, "Weapon Index " + std::to_string(currentWeapon));
  gui.Label({20, h - 95, 300, 30}, "Esc back to mainmenu");
  gui.Label({20, h - 70, 300, 30}, "W A S D to Move");
  gui.Label({20, h - 50, 300, 30}, "Scroll Mouse to Change weapons");
  // A list entry can be empty. The ammunition and name labels are then drawn with empty text.
  const WeaponLauncher* launcher = wc->WeaponLists[static_cast<size_t>(currentWeapon)].get();
  std::string ammo;
  if (launcher)
    ammo = launcher->InfinityAmmo ? std::string("Infinity ammo")
                                  : "Ammo " + std::to_string(launcher->Ammo) + " / " + std::to_string(launcher->AmmoMax);
  gui.Label({20, 70, 300, 50}, ammo);
  gui.labelFontSize = 25;
  gui.Label({20, 40, 300, 50}, launcher ? launcher->gameObject().name : std::string());
}

}  // namespace dovra
