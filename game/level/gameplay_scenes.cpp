/*
 * Maps a mode, and in free mode also a map index, to a scene name, with nullptr for any unknown
 * combination.
 */
#include "game/level/gameplay_scenes.h"

namespace dovra {

const char* GameplaySceneName(int mode, int freeModeMap) {
  switch (mode) {
    case 0: return "GamePlayScene";
    case 1: return "GamePlayScene2";
    case 2: return "GamePlayScene3";
    case kFreeModeIndex:
      if (freeModeMap == 0) return "FreeMode1";
      if (freeModeMap == 1) return "FreeMode2";
      return nullptr;
    default: return nullptr;
  }
}

}  // namespace dovra
