#pragma once
// WeaponController: owns the launchers of one vehicle. It gathers them from its active children
// when created, selects the active one, fires it and refills it. The combat controls drive it;
// the level and free-mode controllers refill it after an ammunition purchase or reward.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace dovra {

class WeaponLauncher;

class WeaponController : public Component {
 public:
  std::vector<std::string> TargetTag{"Enemy"};  // handed to every launcher
  std::vector<Ref<WeaponLauncher>> WeaponLists;
  int32_t CurrentWeapon = 0;
  bool ShowCrosshair = false;  // handed to every launcher at start
  bool HideNoUse = false;      // hide the renderers of launchers not selected

  // The launcher at CurrentWeapon, or null.
  WeaponLauncher* GetCurrentWeapon() const;
  // Fires the current launcher once (it applies its own rate of fire and ammunition).
  void LaunchWeapon();
  // Makes `index` current (the OnActive flags stay as they are) and fires it.
  void LaunchWeapon(int index);
  // Makes `index` the selected weapon: activates its object and flags it OnActive; the others
  // lose the flag (and, with HideNoUse, their look).
  void SelectWeaponIndex(int index);
  // Selects the next launcher, wrapping to the first.
  void SwitchWeapon();
  // Sets the enabled state of every renderer among the active children of `obj`.
  void HideWeapon(GameObject& obj, bool show);
  // Refills the current launcher.
  void RefillAmmo();

  void Awake() override;
  void Start() override;

 private:
  void ApplySelection(bool activate);
};

}  // namespace dovra
