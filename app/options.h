#pragma once
// The desktop game's command line (Usage() prints it for --help):
//   --scene NAME          open content/scenes/NAME.json (default GamePlayScene, else Splash)
//   --load FILE           open a scene file from any path instead (fixtures, experiments)
//   --mode N --level N    the menu's chosen mode and level (MainMenuHandler statics); without
//                         --scene or --load, --mode opens that mode's gameplay scene
//                         (GamePlayScene, GamePlayScene2, GamePlayScene3, and FreeMode1 or
//                         FreeMode2 for mode 3 as the stored "FreeMode" says); the default
//                         scene opens at mode 0, level 0
//   --screenshot FILE     save a PNG of the window after --after SECONDS (default 3) and quit
//   --seconds S           quit after S seconds (headless default 10, windowed: never) and
//                         print the run's frame times at the end
//   --stats-from S        the timed run's frame times and processor figure count the frames
//                         from S seconds on (the screens before play left out)
//   --headless            no window, no sound: the game runs on the real clock
//   --prefs PATH          the preference store file (default: the user's data folder)
//   --services FILE       the outside services' stand-in behaviour (a scenario "services" object)
//   --size WxH            the window's starting size (default 1280x720)
//   --fps N               hold N frames per second with vertical sync off for the whole run
//                         (the game's own frame-rate settings are kept but not paced by)
//   --overlay             start with the developer overlay open (F1 toggles it)
//   --show-fps            show the measured frame rate ("FPS: 60") in every scene
//   --render-scale S      the world's resolution as a share of the window's (0.5 to 1.0), or
//                         auto (the default: lowered while frames miss their time)
//   --render-stats        log the world's mean drawing time per frame when the game stops
//   --tap X,Y,S           a scripted left click at window pixel (X, Y) (origin top-left) after
//                         S seconds; may be given several times
//   --help, -h            print the usage and quit
#include <optional>
#include <string>
#include <vector>

namespace dovra::app {

struct Options {
  std::string scene;   // empty: the default scene
  std::string load;    // a scene file path
  int mode = -1, level = -1;
  std::string screenshot;
  double after = 3.0;  // seconds
  std::optional<double> seconds;
  double statsFrom = 0.0;  // seconds of play before the timed run's figures start
  bool headless = false;
  bool overlay = false;
  bool help = false;   // print Usage() and quit
  bool showFps = false;
  bool renderStats = false;
  std::optional<float> renderScale;  // empty: chosen automatically
  int fps = 0;  // 0: the game's settings
  std::string prefs, services;
  int width = 1280, height = 720;
  struct Tap {
    int x = 0, y = 0;   // window pixels from the top-left corner
    double at = 0.0;    // seconds of play
  };
  std::vector<Tap> taps;
};

inline constexpr int kLastMode = 3;        // modes 0..2 are level modes, 3 is free mode
inline constexpr int kLevelsPerMode = 15;  // levels 0..14 of each level mode

// The command line's help text (several lines, ending with a line break).
const char* Usage();

// Parses argv; on a bad command line returns empty with `error` naming the option.
std::optional<Options> ParseOptions(int argc, const char* const* argv, std::string* error);

}  // namespace dovra::app
