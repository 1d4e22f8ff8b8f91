#pragma once
// The gameplay scene of each mode: "GamePlayScene", "GamePlayScene2", "GamePlayScene3" for the
// level modes 0..2 and, for free mode (3), "FreeMode1" or "FreeMode2" as the stored "FreeMode"
// map (0 or 1) says. The level controller, the main menu and the desktop game's --mode flag
// pick scenes through it.
namespace dovra {

inline constexpr int kFreeModeIndex = 3;

// The scene name, or null for a mode outside 0..3 or a free-mode map other than 0 and 1.
const char* GameplaySceneName(int mode, int freeModeMap);

}  // namespace dovra
