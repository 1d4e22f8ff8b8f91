/*
 * Stores the requested state, then sets the pointer's visibility first, because the lock mode is
 * derived from the visibility read back.
 */
#include "game/weapons/mouse_lock.h"

#include "engine/input/input.h"
#include "engine/runtime/runtime.h"

namespace dovra {

void MouseLock::MouseLocked(Runtime& rt, bool value) {
  rt.GetStatics<Statics>().mouseLocked = value;
  Input& input = rt.Get<Input>();
  input.SetCursorVisible(!value);
  input.SetCursorLockState(input.cursorVisible() ? CursorLockMode::None : CursorLockMode::Locked);
}

}  // namespace dovra
