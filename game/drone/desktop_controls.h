#pragma once
// DesktopControls: keyboard and mouse for the in-level weapon panel, through the same
// operations its on-screen controls call (Controller_UI_Handler, DroneCameraController):
//   fire key (Space or Left Ctrl) or right mouse button: held, fires the gun as the fire
//     button does; with a bomb or rocket selected, each press launches once (the launch button);
//   number keys 1..9: choose that weapon button, when it is shown and usable (not locked);
//   mouse wheel: zoom in (away from the player) or out one step, stopping at the first and last.
// A key acts only while the on-screen control it stands for could be used: the component's
// object is active (it sits on the weapon panel, which the level shows during play), the game
// is not paused or held by a pop-up (time scale above 0), and that control is shown. The back
// button (Escape) is the level controller's (Input::onBackButton).
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace dovra {

class Controller_UI_Handler;
class DroneCameraController;

class DesktopControls : public Component {
 public:
  Ref<Controller_UI_Handler> controls;   // this object's weapon panel when not set
  Ref<DroneCameraController> TouchPanel; // the level controller's aim camera when not set
  Ref<GameObject> FireButton;            // the on-screen fire button (hidden during the tutorial)
  Ref<GameObject> LaunchButton;          // the on-screen launch button

  static constexpr int kWeaponKeys = 9;  // keys 1..9

  void Update() override;
  void OnDisable() override;

 private:
  Controller_UI_Handler* Controls();
  DroneCameraController* Camera();
  void Fire(Controller_UI_Handler& ui, bool held);

  bool fireHeld_ = false;  // a fire key or the right button was held last frame
  bool gunHeld_ = false;   // this component holds the gun's fire button down
};

}  // namespace dovra
