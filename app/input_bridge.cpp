/*
 * Translates SDL's window, mouse, touch and key events into engine input, and applies the engine's
 * cursor state back to SDL. Handle returns false only for the quit event. Its two flags hold back
 * new presses while releases of earlier ones still go through, so nothing stays held when a flag
 * changes in mid-press. SDL counts y from the top and the engine from the bottom, so positions and
 * movements are flipped on the way in.
 */
#include "app/input_bridge.h"

#include "engine/input/input.h"
#include "engine/platform/device.h"
#include "engine/platform/screen.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/ui_system.h"

namespace dovra::app {

KeyCode KeyFromSdl(SDL_Keycode k) {
  // This and the next two lines rely on both enums listing letters, digits and function keys in
  // unbroken runs: SDLK_c is 2 past SDLK_a, so it becomes the key 2 past KeyCode::A.
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_RETURN: case SDLK_KP_ENTER: return KeyCode::Return;
    case SDLK_ESCAPE: case SDLK_AC_BACK: return KeyCode::Escape;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_DELETE: return KeyCode::Delete;
    case SDLK_INSERT: return KeyCode::Insert;
    case SDLK_HOME: return KeyCode::Home;
    case SDLK_END: return KeyCode::End;
    case SDLK_PAGEUP: return KeyCode::PageUp;
    case SDLK_PAGEDOWN: return KeyCode::PageDown;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RCTRL: return KeyCode::RightControl;
    case SDLK_LALT: return KeyCode::LeftAlt;
    case SDLK_RALT: return KeyCode::RightAlt;
    case SDLK_LEFTBRACKET: return KeyCode::LeftBracket;
    case SDLK_RIGHTBRACKET: return KeyCode::RightBracket;
    default: return KeyCode::None;
  }
}

// Gives a finger the lowest pointer number not in use and keeps it until the finger lifts. With 1
// and 2 taken a new finger gets 3; if 1 has lifted, it gets 1 again. Without `create`, an unknown
// finger gives -1.
int InputBridge::FingerId(SDL_FingerID finger, bool create) {
  auto it = fingers_.find(finger);
  if (it != fingers_.end()) return it->second;
  if (!create) return -1;
  int id = 1;  // pointer 0 is the mouse
  for (bool taken = true; taken;) {
    taken = false;
    // After a match the scan runs again, because an entry already passed may hold the next number.
    for (auto& [f, i] : fingers_)
      if (i == id) {
        taken = true;
        ++id;
      }
  }
  fingers_[finger] = id;
  return id;
}

void InputBridge::Focus(bool focused) {
  // Minimising can bring both a minimised and a focus-lost event, so only a real change reaches
  // the device.
  if (focused == focused_) return;
  focused_ = focused;
  rt_.Get<Device>().SetAppPaused(!focused);
}

bool InputBridge::Handle(const SDL_Event& e, int height, bool mouseForGame, bool keysForGame) {
  Input& in = rt_.Get<Input>();
  rt_.Get<UiSystem>();  // the interface takes pointer events before gameplay sees them
  const float h = static_cast<float>(height);
  const bool locked = in.cursorLockState() == CursorLockMode::Locked;
  switch (e.type) {
    case SDL_QUIT:
      return false;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          rt_.Get<Screen>().SetSize(e.window.data1, e.window.data2);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
          Focus(false);
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
          Focus(true);
          break;
        default: break;
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;  // fingers come as touch events
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      if (e.button.button == SDL_BUTTON_LEFT) {
        if (down && !mouseForGame) break;
        // A release goes in only if its press did, so a click that began outside the game does not
        // end inside it.
        if (!down && !mouseDown_) break;
        mouseDown_ = down;
        // A locked cursor has no useful position, so the button goes in without one.
        if (locked) in.PushMouseButton(0, down);
        else in.PushPointer(0, down ? PointerPhase::Down : PointerPhase::Up, static_cast<float>(e.button.x), h - static_cast<float>(e.button.y));
      } else if (mouseForGame || !down) {
        // Side buttons give -1 and are dropped. Unlike the left button, a release here goes in
        // even when its press was held back.
        const int b = e.button.button == SDL_BUTTON_RIGHT ? 1 : e.button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
        if (b > 0) in.PushMouseButton(b, down);
      }
      break;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      if (locked) {
        in.PushMouseDelta(static_cast<float>(e.motion.xrel), -static_cast<float>(e.motion.yrel));
      } else if (mouseDown_) {
        // A drag does not ask mouseForGame: once begun in the game, it goes on until the button is
        // released.
        in.PushPointer(0, PointerPhase::Drag, static_cast<float>(e.motion.x), h - static_cast<float>(e.motion.y));
      } else if (mouseForGame) {
        in.PushMouseMove(static_cast<float>(e.motion.x), h - static_cast<float>(e.motion.y));
      }
      break;
    case SDL_MOUSEWHEEL:
      // The precise value keeps the fractions of smooth wheels and touchpads; when it is 0 the
      // whole-step count is used.
      if (mouseForGame) in.PushScroll(e.wheel.preciseY != 0.0f ? e.wheel.preciseY : static_cast<float>(e.wheel.y));
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const auto& screen = rt_.Get<Screen>();
      // SDL gives touch positions as fractions of the window. On a screen 720 high, a y of 0.25
      // from the top becomes 0.75 * 720 = 540 from the bottom.
      const float x = e.tfinger.x * static_cast<float>(screen.width());
      const float y = (1.0f - e.tfinger.y) * static_cast<float>(screen.height());
      // Only a finger going down may claim a number, so a motion or lift whose start was not seen
      // is dropped.
      const int id = FingerId(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
      if (id < 0) break;
      const PointerPhase p = e.type == SDL_FINGERDOWN ? PointerPhase::Down : e.type == SDL_FINGERUP ? PointerPhase::Up : PointerPhase::Drag;
      in.PushPointer(id, p, x, y);
      // The number is freed after the Up has been sent, ready for the next finger.
      if (p == PointerPhase::Up) fingers_.erase(e.tfinger.fingerId);
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // The system's key repeats are skipped, so a held key counts as one press.
      if (e.key.repeat) break;
      const bool down = e.type == SDL_KEYDOWN;
      if (down && !keysForGame) break;
      const KeyCode k = KeyFromSdl(e.key.keysym.sym);
      if (k != KeyCode::None) in.PushKey(k, down);
      break;
    }
    default: break;
  }
  return true;
}

void InputBridge::ApplyCursor(SDL_Window* window, bool release) {
  const Input& in = rt_.Get<Input>();
  // A window without focus never keeps the mouse.
  const bool free = release || !focused_;
  const int lock = free ? 0 : static_cast<int>(in.cursorLockState());
  // SDL is called only when the wanted state differs from the one last applied, so this can run
  // each frame. Locked turns on relative mouse mode and Confined the window grab; any other state
  // turns both off.
  if (lock != lastLock_) {
    lastLock_ = lock;
    SDL_SetRelativeMouseMode(lock == static_cast<int>(CursorLockMode::Locked) ? SDL_TRUE : SDL_FALSE);
    if (window) SDL_SetWindowGrab(window, lock == static_cast<int>(CursorLockMode::Confined) ? SDL_TRUE : SDL_FALSE);
  }
  // Freeing the mouse also brings the cursor back, even while the game has it hidden.
  const int visible = in.cursorVisible() || free ? 1 : 0;
  if (visible != lastVisible_) {
    lastVisible_ = visible;
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
  }
}

}  // namespace dovra::app
