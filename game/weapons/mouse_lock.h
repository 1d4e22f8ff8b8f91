#pragma once
// MouseLock: the desktop pointer switch. Locking hides the pointer and holds it in the window;
// unlocking shows and frees it.
#include "engine/scene/component.h"

namespace dovra {

class Runtime;

class MouseLock : public Component {
 public:
  struct Statics {
    bool mouseLocked = false;  // the last value written through MouseLocked
  };

  // Write-only switch: true hides and locks the pointer, false shows and unlocks it.
  static void MouseLocked(Runtime& rt, bool value);
  // The same switch for scene actions.
  void SetMouseLocked(bool value) { MouseLocked(rt(), value); }
};

}  // namespace dovra
