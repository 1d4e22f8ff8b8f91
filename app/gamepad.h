#pragma once
// Game controllers (SDL's game-controller mapping) on the engine's input: the sticks hold the
// named axes, the buttons and triggers press the keys the keyboard would. One controller is
// read at a time: the first one connected, then the next one when it goes.
//
//   left stick             "Horizontal", "Vertical"       (W A S D)
//   right stick            "Mouse X", "Mouse Y"           (the mouse: gun and cockpit view)
//   right trigger          LeftControl                    ("Fire1")
//   left trigger           LeftAlt                        ("Fire2")
//   A  B  X  Y             G (climb)  H (descend)  V (strafe)  E (ignition)
//   right / left shoulder  LeftBracket (missile)  Tab (stinger mode)
//   back / start           PageUp (camera)  R (reload)
//   d-pad                  the arrow keys
//
// A stick inside the dead zone releases its axes, so the keyboard and the mouse work again.
#include <SDL.h>

#include "engine/input/key_code.h"

namespace dovra {
class Runtime;
}

namespace dovra::app {

class Gamepad {
 public:
  static constexpr float kDeadZone = 0.15f;      // of the stick's travel
  static constexpr float kLookScale = 2.0f;      // "Mouse X"/"Mouse Y" at full right-stick travel
  static constexpr int kTriggerPressed = 8000;   // of SDL's 0..32767 trigger range

  explicit Gamepad(Runtime& rt) : rt_(rt) {}
  ~Gamepad();
  Gamepad(const Gamepad&) = delete;
  Gamepad& operator=(const Gamepad&) = delete;

  // Opens the controller subsystem; false (and the game goes on without) when it cannot.
  bool Open();
  // Handles controller events; returns true when the event was one.
  bool Handle(const SDL_Event& e);

  // What the attached controller's stick, trigger or button does (Handle calls these).
  void OnAxis(int axis, int raw);
  void OnButton(int button, bool down);

  // The key a controller button stands for, or KeyCode::None.
  static KeyCode KeyForButton(int button);
  // A stick value (SDL's −32768..32767) as an axis value in −1..1, 0 inside the dead zone.
  static float StickValue(int raw);

 private:
  void Attach(int deviceIndex);
  void Detach();
  void Trigger(KeyCode key, bool& held, int raw);

  Runtime& rt_;
  bool opened_ = false;
  SDL_GameController* pad_ = nullptr;
  SDL_JoystickID id_ = -1;
  bool rightHeld_ = false, leftHeld_ = false;
};

}  // namespace dovra::app
