#pragma once
// The windowed game: an SDL2 window with an OpenGL 3.3 core context (GLES 3.0 with
// DOVRA_GLES), the world renderer, the interface painted with Dear ImGui, the mixer, video
// surfaces, input and the developer overlay (F1), paced by the game's frame-rate settings.
#include <memory>
#include <string>

#include "app/game_session.h"

namespace dovra::app {

// Why SDL's video driver `driver` shows the player no window, or empty when it does. SDL falls
// back to its offscreen or dummy driver when no X11 or Wayland display can be reached; those
// count as a display only when asked for by name (`requested`, the SDL_VIDEODRIVER variable).
std::string NoWindowReason(const char* driver, const char* requested);

class WindowApp {
 public:
  WindowApp(GameSession& session, const Options& options);
  ~WindowApp();
  WindowApp(const WindowApp&) = delete;
  WindowApp& operator=(const WindowApp&) = delete;

  // Opens the window; false with `error` when there is no display (or no usable GL).
  bool Open(std::string* error);
  // Runs until the window closes, the game quits, the screenshot is taken or --seconds pass.
  // Returns the process exit code.
  int Run();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace dovra::app
