/*
 * Brings a seeded runtime to the start of the chosen gameplay scene. The constructor applies
 * screen, stored values and service settings, picks the mode and level, creates the boot services,
 * runs the splash frames and then loads the scene. An exception while applying the settings, or a
 * scene that does not load, leaves loaded() false with the reason in error().
 */
#include "bot/play_session.h"

#include "game/game_types.h"
#include "game/level/pref_keys.h"
#include "game/menu/main_menu_handler.h"
#include "game/services/boot_services.h"
#include "sdk/service_hub.h"

namespace dovra::bot {

namespace {
RuntimeDef Def(uint32_t seed) {
  RuntimeDef def;
  def.seed = seed;
  def.registerTypes = RegisterGameTypes;
  return def;
}
}  // namespace

std::string SceneOfMode(int mode, int map) {
  switch (mode) {
    case 0: return "GamePlayScene";
    case 1: return "GamePlayScene2";
    case 2: return "GamePlayScene3";
    default: return map == 0 ? "FreeMode1" : "FreeMode2";
  }
}

PlaySession::PlaySession(const SessionDef& def)
    : def_(def), rt_(Def(def.seed)), writer_(trace_, rt_), steps_(rt_, ".", writer_, kFrame) {
  rt_.log().SetConsoleEnabled(false);
  try {
    steps_.ApplyScreen(Json::array({def.screenWidth, def.screenHeight}));
    // Whole numbers are tested first, because is_number also accepts them. Values of other types,
    // such as booleans, are skipped.
    for (auto it = def.prefs.begin(); it != def.prefs.end(); ++it) {
      if (it->is_number_integer()) rt_.prefs().SetInt(it.key(), it->get<int>());
      else if (it->is_number()) rt_.prefs().SetFloat(it.key(), it->get<float>());
      else if (it->is_string()) rt_.prefs().SetString(it.key(), it->get<std::string>());
    }
    rt_.Get<ServiceHub>().Configure(def.services);
  } catch (const std::exception& e) {
    error_ = e.what();
    return;
  }
  MainMenuHandler::statics(rt_).SelectMode = def.mode;
  MainMenuHandler::statics(rt_).SelectLevel = def.level;
  const int map = def.mode == 3 ? def.level : 0;
  if (def.mode == 3) rt_.prefs().SetInt(prefs::kFreeMode, map);  // the map the menu opens
  CreateBootServices(rt_);
  // A splash of 5 s takes 300 frames, all run before the gameplay scene is loaded.
  for (long i = std::lround(kSplashSeconds / kFrame); i > 0; --i) Frame();
  const std::string scene = SceneOfMode(def.mode, map);
  loaded_ = rt_.LoadSceneFile("scenes/" + scene + ".json");
  if (!loaded_) error_ = "scene " + scene + " could not be loaded";
}

}  // namespace dovra::bot
