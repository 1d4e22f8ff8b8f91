#pragma once
// Turns SDL events into the engine's platform models: the mouse is pointer 0 (press, drag,
// release), fingers are pointers 1, 2, ... in the order they touch, keys and the wheel go to
// Input, window size changes to Screen, and losing or regaining the window's focus (or
// minimising and restoring it) sends the app to the background or the foreground (Device).
// The cursor lock and visibility the game asks for are applied to the window.
#include <map>

#include <SDL.h>

#include "engine/input/key_code.h"

namespace dovra {
class Runtime;
}

namespace dovra::app {

// The engine's key for an SDL key, or KeyCode::None.
KeyCode KeyFromSdl(SDL_Keycode key);

class InputBridge {
 public:
  explicit InputBridge(Runtime& rt) : rt_(rt) {}

  // `height` is the window's height in pixels (the engine's y grows upwards). With
  // `mouseForGame` false (the developer overlay has the mouse) mouse events are not passed on,
  // except the release of a press the game already has. Returns false for a quit request.
  bool Handle(const SDL_Event& e, int height, bool mouseForGame = true, bool keysForGame = true);

  // Applies Input's cursor lock and visibility to the window, when they changed. With
  // `release` (the developer overlay is open) the cursor is free and shown whatever the game
  // asks.
  void ApplyCursor(SDL_Window* window, bool release = false);

 private:
  int FingerId(SDL_FingerID finger, bool create);
  void Focus(bool focused);

  Runtime& rt_;
  bool mouseDown_ = false;
  std::map<SDL_FingerID, int> fingers_;
  int lastLock_ = -1;
  int lastVisible_ = -1;
  bool focused_ = true;
};

}  // namespace dovra::app
