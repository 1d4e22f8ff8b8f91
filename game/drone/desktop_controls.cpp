/*
 * Polls keys and mouse once per frame and turns them into calls on the weapon panel and the aim
 * camera. Fire keys are tracked as press and release edges, while number keys and the wheel act at
 * once. Fire must run before the pause check, because it also releases the gun.
 */
#include "game/drone/desktop_controls.h"

#include <algorithm>

#include "engine/input/input.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/button.h"
#include "game/drone/controller_ui_handler.h"
#include "game/drone/drone_camera_controller.h"
#include "game/level/game_manager.h"

namespace dovra {

namespace {

bool Shown(const Ref<GameObject>& o) { return o && o->activeInHierarchy(); }

}  // namespace

Controller_UI_Handler* DesktopControls::Controls() {
  // The result is cached; the search repeats each frame only while nothing has been found.
  if (!controls) controls = GetComponent<Controller_UI_Handler>();
  if (!controls) controls = Controller_UI_Handler::Instance(rt());
  return controls.get();
}

DroneCameraController* DesktopControls::Camera() {
  if (!TouchPanel)
    if (GameManager* gm = GameManager::Instance(rt())) TouchPanel = gm->TouchPanel;
  if (!TouchPanel) TouchPanel = rt().FindObjectOfType<DroneCameraController>();
  return TouchPanel.get();
}

void DesktopControls::Update() {
  Controller_UI_Handler* ui = Controls();
  if (!ui) return;
  const Input& in = rt().Get<Input>();
  const bool playing = rt().time().timeScale > 0.0f;
  // A pause passes false even with the key down, so a gun that is firing stops.
  Fire(*ui, playing && (in.GetKey(KeyCode::Space) || in.GetKey(KeyCode::LeftControl) || in.GetMouseButton(1)));
  if (!playing) return;

  const int buttons = std::min(kWeaponKeys, static_cast<int>(ui->WeaponButton.size()));
  for (int i = 0; i < buttons; ++i) {
    // Relies on the digit key codes being consecutive: i = 2 tests key 3.
    if (!in.GetKeyDown(static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + i))) continue;
    const Ref<Button>& b = ui->WeaponButton[i];
    if (b && b->interactable && b->gameObject().activeInHierarchy()) ui->SelectWeaponButton(i);
  }

  if (const float scroll = in.mouseScrollDelta().y; scroll != 0.0f)
    if (DroneCameraController* cam = Camera()) cam->ZoomToStep(cam->Counter + (scroll > 0.0f ? 1 : -1));
}

void DesktopControls::Fire(Controller_UI_Handler& ui, bool held) {
  if (held && !fireHeld_) {
    if (ui.WeaponIndex == 0) {
      if (Shown(FireButton)) {
        ui.FireGunButton(true);
        gunHeld_ = true;
      }
    } else if (Shown(LaunchButton)) {
      ui.LaunchBombButton();
    }
  }
  // Only a hold begun here is released, so idle keys never cut off a finger on the on-screen
  // button.
  if (!held && gunHeld_) {
    ui.FireGunButton(false);
    gunHeld_ = false;
  }
  fireHeld_ = held;
}

// Update no longer runs once disabled, so the key's release would go unnoticed and the gun would
// keep firing.
void DesktopControls::OnDisable() {
  if (gunHeld_)
    if (Controller_UI_Handler* ui = controls.get()) ui->FireGunButton(false);
  gunHeld_ = false;
  fireHeld_ = false;
}

}  // namespace dovra
