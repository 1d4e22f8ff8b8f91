#pragma once
// One run of the desktop game, windowed or headless: the runtime on the real clock with the
// SQLite preference store, the services' stand-ins (configured by --services), the analytics
// file in the user's data folder, the menu's mode and level statics, and the first scene.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/options.h"
#include "engine/runtime/runtime.h"

namespace dovra::app {

class GameSession {
 public:
  // Throws nothing; check ok() and error().
  explicit GameSession(const Options& options);
  ~GameSession();

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  Runtime& rt() { return *rt_; }
  // Where the analytics lines go (empty when the file cannot be opened).
  const std::filesystem::path& analyticsPath() const { return analyticsPath_; }
  // Called with each analytics event as its file line (for the developer overlay).
  std::function<void(const std::string&)> onAnalytics;

  // Opens the first scene (after the splash's services when it is another scene): --load's
  // file, --scene's, else --mode's gameplay scene, else the default one. False (with error())
  // when that scene is not in the build or cannot be loaded.
  bool OpenFirstScene();
  // The headless loop: frames paced at the target rate until `seconds` of real time passed
  // or the game asked to quit.
  void RunHeadless(double seconds);
  // Saves the preference store.
  void Shutdown();

  // The scene a run opens without --scene, --mode or --level: the splash (then the main
  // menu), else the first gameplay scene in a build without one.
  static std::string DefaultScene(Runtime& rt);

  // The frame-rate display that --show-fps places (a FPSDisplay on its own canvas).
  static constexpr const char* kFpsDisplayTemplate = "templates/fps_display.json";

 private:
  void BootServices();
  // The name of the scene to open first (not for --load); empty with error() when --mode
  // names none.
  std::optional<std::string> FirstScene();
  void ShowFrameRate();

  Options options_;
  std::unique_ptr<Runtime> rt_;
  std::filesystem::path analyticsPath_;
  std::string error_;
  bool shut_ = false;
};

}  // namespace dovra::app
