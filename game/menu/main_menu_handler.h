#pragma once
// MainMenuHandler: the main menu. Its statics carry the chosen mode and level into the
// gameplay scene and keep their values for the whole run (the level controller moves them on
// after a win).
#include <cstdint>

#include "engine/scene/component.h"

namespace dovra {

class Runtime;

// The highest level index a mode can be asked for; the game's own levels are far below it.
inline constexpr int32_t kMaxLevelIndex = 9999;

class MainMenuHandler : public Component {
 public:
  struct Statics {
    int32_t SelectMode = 0;   // mode index: 0..2 level modes, 3 free mode
    int32_t SelectLevel = 0;  // 0-based level index within the mode
  };
  static Statics& statics(Runtime& rt);
};

}  // namespace dovra
