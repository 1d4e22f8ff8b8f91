/*
 * Builds the runtime, hands it the command line's choices, opens the first scene and steps
 * headless frames until the time is up or the game quits. The constructor can stop early with an
 * error, so ok() has to be checked before OpenFirstScene. That call settles on a path, runs the
 * splash's services first unless the scene is the splash itself, and only then loads it. Shutdown
 * saves the preferences and also runs from the destructor.
 */
#include "app/game_session.h"

#include <chrono>
#include <fstream>
#include <system_error>
#include <iostream>
#include <thread>

#include "app/frame_pacer.h"
#include "app/run_meter.h"
#include "engine/core/frame_time_stats.h"
#include "engine/io/json_input.h"
#include "engine/platform/device.h"
#include "engine/prefs/prefs_path.h"
#include "engine/prefs/sqlite_pref_store.h"
#include "game/game_types.h"
#include "game/level/gameplay_scenes.h"
#include "game/level/pref_keys.h"
#include "game/services/boot_services.h"
#include "sdk/cloud/analytics_file_writer.h"
#include "sdk/service_hub.h"

namespace dovra::app {

GameSession::GameSession(const Options& options) : options_(options) {
  RuntimeDef def;
  def.registerTypes = RegisterGameTypes;
  def.seed = static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  def.utcStartMs = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  rt_ = std::make_unique<Runtime>(std::move(def));
  const std::filesystem::path prefs = options_.prefs.empty() ? DefaultPrefsPath() : std::filesystem::path(options_.prefs);
  rt_->SetPrefs(std::make_unique<SqlitePrefStore>(prefs, rt_->log()));

  if (!options_.services.empty()) {
    try {
      rt_->Get<ServiceHub>().Configure(ReadJsonFile(options_.services, options_.services));
    } catch (const std::exception& e) {
      // Construction ends here when the services file cannot be used. The runtime and the
      // preference store exist by then, but no analytics observer, held frame rate or menu choice
      // has been set.
      error_ = e.what();
      return;
    }
  }

  // Analytics lines go next to the preference store (the user's data folder by default), but
  // never beside a device or pipe given as the store (the store itself refuses those).
  std::error_code ec;
  // With an error_code, status() reports a failure instead of throwing. A path that does not exist
  // yet gives not_found and passes the test below, so a first run still gets its analytics file.
  const auto prefsType = prefs.empty() ? std::filesystem::file_type::none : std::filesystem::status(prefs, ec).type();
  if (prefsType != std::filesystem::file_type::none && prefsType != std::filesystem::file_type::not_found &&
      prefsType != std::filesystem::file_type::regular) {
    rt_->log().Warning("Analytics file: not written, " + prefs.string() + " is not a regular file");
  } else if (!prefs.empty()) {
    analyticsPath_ = prefs.parent_path() / "analytics.jsonl";
    try {
      cloud::AnalyticsFileWriter writer(analyticsPath_);
      // The observer owns a copy of the writer and reads onAnalytics at each event, so the
      // callback may be set after construction. onAnalytics is declared before rt_ and is
      // therefore still alive while the runtime is destroyed.
      rt_->Get<ServiceHub>().localCloud().AddAnalyticsObserver(
          [this, writer](const std::string& name, const std::vector<cloud::Parameter>* params) mutable {
            writer(name, params);
            // The replace handler turns invalid UTF-8 into a substitute character; the default one
            // would throw from inside the observer.
            if (onAnalytics) onAnalytics(cloud::AnalyticsEventToJson(name, params).dump(-1, ' ', false, Json::error_handler_t::replace));
          });
    } catch (const std::exception& e) {
      rt_->log().Warning(std::string("Analytics file: ") + e.what());
      analyticsPath_.clear();
    }
  }

  if (options_.fps > 0) {
    rt_->Get<Device>().SetTargetFrameRate(options_.fps);
    rt_->Get<Device>().SetVSyncCount(0);
  }

  // The menu's choice: by name, so the game runs before the menu's type exists.
  const bool defaultScene = options_.scene.empty() && options_.load.empty();
  // An option that was given wins. Otherwise the value is 0 for a default run, or -1 (leave the
  // static alone) with --scene or --load. So --scene with --mode 2 sets the mode to 2 and does not
  // touch the level.
  const int mode = options_.mode >= 0 ? options_.mode : defaultScene ? 0 : -1;
  const int level = options_.level >= 0 ? options_.level : defaultScene ? 0 : -1;
  if (mode >= 0 || level >= 0) {
    LoadContext ctx(*rt_, "command line");
    if (const TypeInfo* t = rt_->registry().Find("MainMenuHandler")) {
      try {
        if (const StaticInfo* s = t->FindStatic("SelectMode"); s && mode >= 0) s->set(*rt_, mode, ctx);
        if (const StaticInfo* s = t->FindStatic("SelectLevel"); s && level >= 0) s->set(*rt_, level, ctx);
      } catch (const std::exception& e) {
        rt_->log().Warning(std::string("Command line: ") + e.what());
      }
    } else if (options_.mode >= 0 || options_.level >= 0) {
      // Only choices typed on the command line earn this warning; the default zeros are dropped
      // silently.
      rt_->log().Warning("Command line: --mode and --level need the main menu, which is not in this build");
    }
  }
}

GameSession::~GameSession() { Shutdown(); }

std::string GameSession::DefaultScene(Runtime& rt) {
  return rt.assets().Exists(kFirstScenePath) ? "Splash" : "GamePlayScene";
}

// A run that does not start at the splash still gets the splash's surviving service objects
// (its top-level objects tagged "Services"), run for the splash's five seconds on the game's
// clock, as if the player had come through it.
void GameSession::BootServices() {
  if (!rt_->assets().Exists(kFirstScenePath)) return;
  try {
    if (CreateBootServices(*rt_).empty()) return;
  } catch (const std::exception& e) {
    rt_->log().Error(std::string("Services: ") + e.what());
    return;
  }
  constexpr double kStep = 1.0 / 60.0;
  // Five seconds in steps of 1/60 is about 300 frames, run back to back without sleeping, so the
  // splash's time passes on the game's clock and not on the player's.
  for (int i = 0; i < static_cast<int>(kSplashSeconds / kStep); ++i) rt_->Frame(kStep);
}

std::optional<std::string> GameSession::FirstScene() {
  if (!options_.scene.empty()) return options_.scene;
  if (options_.mode < 0 && options_.level < 0) return DefaultScene(*rt_);
  const int mode = options_.mode < 0 ? 0 : options_.mode;  // --level alone plays mode 0
  // The stored map counts as 0 when the preference has never been written. Mode and map together
  // name the scene, and a pair without one ends in the error below.
  const int map = rt_->prefs().GetInt(prefs::kFreeMode, 0);
  const char* scene = GameplaySceneName(mode, map);
  if (!scene) {
    error_ = "--mode " + std::to_string(options_.mode) + " has no gameplay scene for the stored \"" + prefs::kFreeMode +
             "\" " + std::to_string(map) + " (0 opens FreeMode1, 1 FreeMode2)";
    return std::nullopt;
  }
  return std::string(scene);
}

bool GameSession::OpenFirstScene() {
  std::string path;
  bool atSplash = false;
  if (!options_.load.empty()) {
    path = std::filesystem::absolute(options_.load).string();
  } else {
    const auto scene = FirstScene();
    if (!scene) return false;
    path = "scenes/" + *scene + ".json";
    if (!rt_->assets().Exists(path)) {
      error_ = "there is no scene \"" + *scene + "\" in this build (content/" + path + " is missing)";
      return false;
    }
    atSplash = *scene == "Splash";
  }
  // A missing build scene has already been turned down, so its services are not run for nothing. A
  // --load file counts as another scene whatever it holds, and is first tried by LoadSceneFile.
  if (!atSplash) BootServices();
  if (!rt_->LoadSceneFile(path)) {
    error_ = "cannot open the scene " + path;
    return false;
  }
  if (options_.showFps) ShowFrameRate();
  return true;
}

// The frame-rate display survives scene loads by itself, so one copy serves the whole run.
void GameSession::ShowFrameRate() {
  // Failures here are logged and not passed on: a run without the display is still a good run.
  try {
    const TemplateRef t = rt_->assets().Template(kFpsDisplayTemplate);
    if (!rt_->Instantiate(t, Vec3(0.0f), Quat(1, 0, 0, 0))) rt_->log().Error(std::string("Cannot show the frame rate: ") + kFpsDisplayTemplate);
  } catch (const std::exception& e) {
    rt_->log().Error(std::string("Cannot show the frame rate: ") + e.what());
  }
}

void GameSession::RunHeadless(double seconds) {
  Device& device = rt_->Get<Device>();
  FramePacer pacer;
  RunMeter meter({"Frame interval", "Game step"}, options_.statsFrom);  // as in a window's timed run, without drawing
  using Clock = std::chrono::steady_clock;
  double played = 0.0;
  long frames = 0;
  while (played < seconds && !device.quitRequested()) {
    // The rate is worked out anew for each frame, so a target the game changes applies from the
    // next one. No display paces this loop, hence the vertical-sync count of 0: --fps wins, then
    // the game's target, then 60.
    const double dt = pacer.Wait(FramePacer::RateFor(options_.fps, device.targetFrameRate(), 0, 60.0));
    const Clock::time_point start = Clock::now();
    rt_->Frame(dt);
    const double step = std::chrono::duration<double>(Clock::now() - start).count();
    // The first frame stays out of the meter because its dt is the nominal period the pacer
    // returns, not a measured interval.
    if (frames++ > 0) meter.Frame(played, {dt, step});
    played += dt;
  }
  rt_->log().Info("Dovra stopped after " + std::to_string(static_cast<int>(played)) + " s");
  std::cerr << meter.Report();
}

void GameSession::Shutdown() {
  // The flag makes a second call do nothing, so an explicit Shutdown followed by the destructor
  // saves once.
  if (shut_ || !rt_) return;
  shut_ = true;
  rt_->prefs().Save();
}

}  // namespace dovra::app
