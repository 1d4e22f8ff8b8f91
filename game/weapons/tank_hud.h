#pragma once
// TankHUD: a keyboard-and-mouse heads-up display for a weapon controller on the same object.
// It labels the selected weapon and its ammunition, switches the selected index with the
// scroll wheel (wrapping at both ends; launchers are not switched on or off) and, while Escape
// is held, loads the scene "Menu" once.
#include <cstdint>

#include "engine/scene/component.h"
#include "engine/scene/coroutine.h"
#include "engine/scene/ref.h"

namespace dovra {

class WeaponController;

class TankHUD : public Component {
 public:
  int32_t currentWeapon = 0;          // the weapon index shown
  Ref<WeaponController> weaponManager;  // the controller on the same object
  bool isLoadingMenu = false;         // the menu load has begun

  static constexpr const char* kMenuScene = "Menu";

  void Start() override;
  void Update() override;
  void OnGUI() override;

 private:
  Co LoadMenuAsync();
};

}  // namespace dovra
