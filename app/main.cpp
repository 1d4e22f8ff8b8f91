// dovra: the game. Options:
//   --headless            run without a window (the only mode until the window lands)
//   --seconds S           stop after S seconds of play (headless default: 10)
//   --scene NAME          open NAME instead of the first scene
//   --mode N --level N    the menu's chosen mode and level
//   --prefs PATH          the preference store file (default: the user's data folder)
//   --services FILE       the outside services' stand-in behaviour (a scenario "services" object)
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

#include "engine/prefs/prefs_path.h"
#include "engine/prefs/sqlite_pref_store.h"
#include "engine/runtime/runtime.h"
#include "game/game_types.h"
#include "sdk/service_hub.h"

namespace {

struct Options {
  double seconds = 10.0;
  std::string scene = "Splash";
  int mode = -1, level = -1;
  std::string prefs, services;
};

bool Parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto next = [&](const char* what) -> const char* {
      if (i + 1 >= argc) {
        std::cerr << "dovra: " << a << " needs " << what << "\n";
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--headless") continue;
    if (a == "--seconds") o.seconds = std::atof(next("seconds"));
    else if (a == "--scene") o.scene = next("a scene name");
    else if (a == "--mode") o.mode = std::atoi(next("a mode index"));
    else if (a == "--level") o.level = std::atoi(next("a level index"));
    else if (a == "--prefs") o.prefs = next("a path");
    else if (a == "--services") o.services = next("a file");
    else {
      std::cerr << "dovra: unknown option " << a << "\n";
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  if (!Parse(argc, argv, opt)) return 2;
  dovra::RuntimeDef def;
  def.registerTypes = dovra::RegisterGameTypes;
  def.seed = static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  def.utcStartMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  dovra::Runtime rt(std::move(def));
  rt.SetPrefs(std::make_unique<dovra::SqlitePrefStore>(opt.prefs.empty() ? dovra::DefaultPrefsPath() : std::filesystem::path(opt.prefs),
                                                        rt.log()));
  if (!opt.services.empty()) {
    std::ifstream in(opt.services);
    const auto j = nlohmann::json::parse(in, nullptr, false);
    if (!in || j.is_discarded()) {
      std::cerr << "dovra: " << opt.services << " is not a readable JSON file\n";
      return 2;
    }
    try {
      rt.Get<dovra::ServiceHub>().Configure(j);
    } catch (const std::exception& e) {
      std::cerr << "dovra: " << e.what() << "\n";
      return 2;
    }
  }
  if (opt.mode >= 0 || opt.level >= 0) {
    dovra::LoadContext ctx(rt, "command line");
    if (const auto* t = rt.registry().Find("MainMenuHandler")) {
      if (opt.mode >= 0 && t->FindStatic("SelectMode")) t->FindStatic("SelectMode")->set(rt, opt.mode, ctx);
      if (opt.level >= 0 && t->FindStatic("SelectLevel")) t->FindStatic("SelectLevel")->set(rt, opt.level, ctx);
    }
  }
  if (!rt.LoadSceneFile("scenes/" + opt.scene + ".json")) return 1;
  const double dt = 1.0 / 60.0;
  auto last = std::chrono::steady_clock::now();
  double played = 0.0;
  while (played < opt.seconds) {
    std::this_thread::sleep_until(last + std::chrono::duration<double>(dt));
    const auto now = std::chrono::steady_clock::now();
    const double step = std::chrono::duration<double>(now - last).count();
    last = now;
    rt.Frame(step);
    played += step;
  }
  rt.prefs().Save();
  rt.log().Info("Dovra stopped after " + std::to_string(static_cast<int>(played)) + " s");
  return 0;
}
