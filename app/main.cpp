// dovra: the desktop game. Options: see app/options.h and docs/app.md.
#include <iostream>

#include <SDL.h>

#include "app/game_session.h"
#include "app/options.h"
#include "app/window_app.h"

// Takes the game from its command line to an exit code. The session is set up first, and the first
// scene is opened before control goes to the window loop, or to a timed headless run when that was
// asked for or no window opens. Bad options or a failed session return 2, a scene that will not
// open returns 1.
int main(int argc, char** argv) {
  std::string err;
  const auto options = dovra::app::ParseOptions(argc, argv, &err);
  if (!options) {
    std::cerr << "dovra: " << err << "\n(dovra --help lists the options)\n";
    return 2;
  }
  if (options->help) {
    std::cout << dovra::app::Usage();
    return 0;
  }
  dovra::app::GameSession session(*options);
  if (!session.ok()) {
    std::cerr << "dovra: " << session.error() << "\n";
    return 2;
  }
  if (!options->headless) {
    dovra::app::WindowApp app(session, *options);
    std::string why;
    if (app.Open(&why)) {
      if (!session.OpenFirstScene()) {
        std::cerr << "dovra: " << session.error() << "\n";
        return 1;
      }
      // The session shuts down while the window object is still alive; its destructor runs on the
      // return.
      const int code = app.Run();
      session.Shutdown();
      return code;
    }
    if (!options->screenshot.empty()) {
      // A headless run has no picture to save: saying so beats quitting as if it were taken.
      std::cerr << "dovra: no display (" << why << "); --screenshot needs a window (SDL_VIDEODRIVER=offscreen or "
                   "xvfb-run -a give one)\n";
      return 1;
    }
    std::cerr << "dovra: no display (" << why << "); running headless\n";
  }
  if (!session.OpenFirstScene()) {
    std::cerr << "dovra: " << session.error() << "\n";
    return 1;
  }
  session.RunHeadless(options->seconds.value_or(10.0));
  session.Shutdown();
  SDL_Quit();
  return 0;
}
