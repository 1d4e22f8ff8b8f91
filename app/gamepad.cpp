/*
 * Turns the SDL events of one controller into held axes and key presses on the engine's Input.
 * Open starts the subsystem and takes the first controller that opens; after that Handle attaches
 * and detaches controllers as they come and go. Axis and button events count only when their
 * instance id matches the attached pad's. Detach lets go of what the pad was holding, so nothing
 * stays pressed once it is gone.
 */
#include "app/gamepad.h"

#include <cmath>

#include "engine/input/input.h"
#include "engine/runtime/runtime.h"

namespace dovra::app {

// The pad is closed before its subsystem quits. Detach still uses the runtime's Input when a pad
// is attached, so the runtime must outlive this object.
Gamepad::~Gamepad() {
  Detach();
  if (opened_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool Gamepad::Open() {
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    rt_.log().Warning(std::string("Gamepad: no controller support: ") + SDL_GetError());
    return false;
  }
  opened_ = true;
  for (int i = 0; i < SDL_NumJoysticks() && !pad_; ++i)
    if (SDL_IsGameController(i)) Attach(i);
  return true;
}

void Gamepad::Attach(int deviceIndex) {
  // A second controller, or an added event for the one Open already took, changes nothing.
  if (pad_) return;
  pad_ = SDL_GameControllerOpen(deviceIndex);
  if (!pad_) return;
  // The device index is only a position in the current list and can shift as devices come and go.
  // Later events carry the instance id, so that is what is kept.
  id_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_));
  const char* name = SDL_GameControllerName(pad_);
  rt_.log().Info(std::string("Gamepad: ") + (name ? name : "controller") + " connected");
}

void Gamepad::Detach() {
  if (!pad_) return;
  Input& in = rt_.Get<Input>();
  for (const char* axis : {"Horizontal", "Vertical", "Mouse X", "Mouse Y"}) in.ReleaseAxis(axis);
  // Only buttons that still read as pressed send a release, so a key held on the keyboard alone is
  // left as it is. This has to happen before the pad is closed.
  for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
    if (KeyCode k = KeyForButton(b); k != KeyCode::None && SDL_GameControllerGetButton(pad_, static_cast<SDL_GameControllerButton>(b)))
      in.PushKey(k, false);
  if (rightHeld_) in.PushKey(KeyCode::LeftControl, false);
  if (leftHeld_) in.PushKey(KeyCode::LeftAlt, false);
  rightHeld_ = leftHeld_ = false;
  SDL_GameControllerClose(pad_);
  pad_ = nullptr;
  id_ = -1;
}

KeyCode Gamepad::KeyForButton(int button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return KeyCode::G;
    case SDL_CONTROLLER_BUTTON_B: return KeyCode::H;
    case SDL_CONTROLLER_BUTTON_X: return KeyCode::V;
    case SDL_CONTROLLER_BUTTON_Y: return KeyCode::E;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return KeyCode::LeftBracket;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return KeyCode::Tab;
    case SDL_CONTROLLER_BUTTON_BACK: return KeyCode::PageUp;
    case SDL_CONTROLLER_BUTTON_START: return KeyCode::R;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return KeyCode::UpArrow;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return KeyCode::DownArrow;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return KeyCode::LeftArrow;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return KeyCode::RightArrow;
    default: return KeyCode::None;
  }
}

float Gamepad::StickValue(int raw) {
  const float v = std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
  // A raw 16384 is about 0.5 and comes out as (0.5 - 0.15) / 0.85, about 0.41; a raw 3276 is about
  // 0.1 and gives 0.
  if (std::abs(v) < kDeadZone) return 0.0f;
  // Rescaled so the value starts from 0 at the edge of the dead zone.
  return std::copysign((std::abs(v) - kDeadZone) / (1.0f - kDeadZone), v);
}

void Gamepad::OnAxis(int axis, int raw) {
  Input& in = rt_.Get<Input>();
  auto hold = [&](const char* name, float v) {
    if (v == 0.0f)
      in.ReleaseAxis(name);
    else
      in.HoldAxis(name, v);
  };
  switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX: hold("Horizontal", StickValue(raw)); break;
    case SDL_CONTROLLER_AXIS_LEFTY: hold("Vertical", -StickValue(raw)); break;  // SDL's y grows downwards
    case SDL_CONTROLLER_AXIS_RIGHTX: hold("Mouse X", StickValue(raw) * kLookScale); break;
    case SDL_CONTROLLER_AXIS_RIGHTY: hold("Mouse Y", -StickValue(raw) * kLookScale); break;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: Trigger(KeyCode::LeftControl, rightHeld_, raw); break;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: Trigger(KeyCode::LeftAlt, leftHeld_, raw); break;
    default: break;
  }
}

void Gamepad::OnButton(int button, bool down) {
  if (KeyCode k = KeyForButton(button); k != KeyCode::None) rt_.Get<Input>().PushKey(k, down);
}

void Gamepad::Trigger(KeyCode key, bool& held, int raw) {
  const bool now = raw >= kTriggerPressed;
  // A trigger reports its whole travel, but only crossing the threshold makes a key event:
  // readings of 7000, 9000 and 12000 give one press, at 9000.
  if (now == held) return;
  held = now;
  rt_.Get<Input>().PushKey(key, now);
}

bool Gamepad::Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
      // In an added event this field is a device index; in the removed event below it is an
      // instance id.
      Attach(e.cdevice.which);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (e.cdevice.which == id_) {
        Detach();
        for (int i = 0; i < SDL_NumJoysticks() && !pad_; ++i)
          if (SDL_IsGameController(i)) Attach(i);
      }
      return true;
    case SDL_CONTROLLERAXISMOTION:
      // Events from another controller are ignored, yet still reported as handled.
      if (pad_ && e.caxis.which == id_) OnAxis(e.caxis.axis, e.caxis.value);
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (pad_ && e.cbutton.which == id_) OnButton(e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
      return true;
    default:
      return false;
  }
}

}  // namespace dovra::app
