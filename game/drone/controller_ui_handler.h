#pragma once
// Controller_UI_Handler: the in-level weapon panel. Weapon buttons (index 0 is the gun) with a
// highlight on the selected one and lock icons on weapons the tutorial has not reached yet; a
// fire button that fires the gun every frame while held; a launch button that fires the
// selected bomb or rocket once; a reticle that pulses with every accepted shot; and a button
// that toggles a full-screen gray view filter (its two action lists say what changes).
//
// States: idle <-> firing the gun (IsGunFire, from the press of the fire button to its
// release, a weapon change, the end of the level, a forced advertisement or an empty
// magazine). The selected weapon starts at 0 in each scene.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/reflect/action_list.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/tween/tween_handle.h"

namespace dovra {

class Button;
class GameManager;
class RectTransform;
class Runtime;
class WeaponController;

class Controller_UI_Handler : public Component {
 public:
  struct Statics {
    Ref<Controller_UI_Handler> Instance;  // the first registered panel
  };
  static Controller_UI_Handler* Instance(Runtime& rt);

  Ref<RectTransform> AimImage;           // the aiming reticle
  Ref<WeaponController> weapon;          // the scene's first weapon controller when not set
  ActionList Active;                     // turns the view filter on
  ActionList DeActive;                   // turns the view filter off
  std::vector<Ref<GameObject>> GlowImage;   // highlight per weapon button
  std::vector<Ref<Button>> WeaponButton;    // one per weapon; 0 is the gun
  std::vector<Ref<GameObject>> WeaponLock;  // lock icon per weapon button
  int32_t WeaponIndex = 0;               // selected weapon button
  TweenHandle scaleTween;                // reticle pulse, reused
  bool IsLowEndDevice = false;           // copy of the ad manager's isLowRamDevice
  Ref<GameManager> GM;                   // the level controller, when there is one
  bool IsGunFire = false;                // the fire button is held
  bool IsOffGrayScreen = false;          // the view filter is off

  // A weapon button.
  void SelectWeaponButton(int index);
  // The fire button: true on press, false on release (only while the gun is selected).
  void FireGunButton(bool IsFire);
  // The launch button: fires the selected weapon once unless the gun is firing.
  void LaunchBombButton();
  // The view-filter button.
  void GrayScreenOnOff();
  // After every accepted shot: pulses the reticle.
  void ShootEvent();
  // Makes the weapon buttons the tutorial has reached usable (all once it is completed).
  void UnlockedWeapon();
  // Sends an analytics event straight to the service, when the services initializer exists.
  void CloudEvent(const std::string& eventName);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void ToggleFilter();
  void PlayCue(const char* cue);
  void OnEndGame(Component* sender, const EventArgs& args);
};

}  // namespace dovra
