/*
 * Registers the splash and the main menu with the type registry, pairing a text name with each
 * listed field, method and static. The two chains are independent of each other, and both describe
 * members without creating any component. The names are plain strings, so renaming a C++ member
 * does not change its registered name. The menu's chain also covers the Statics values that
 * outlive one menu and a way to find the current menu.
 */
#include "engine/reflect/type_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/runtime/runtime.h"
#include "game/menu/loading_splash.h"
#include "game/menu/main_menu_handler.h"
#include "game/menu/menu_topics.h"

namespace dovra {

// LoadingSplash, MainMenuHandler
void RegisterMainMenuTypes(TypeRegistry& reg) {
  // `showad` is the one method registered here; the private Loading sequence is started from
  // within the class.
  reg.Add<LoadingSplash>("LoadingSplash")
      .Field("screenLoad", &LoadingSplash::screenLoad)
      .Field("fillImage", &LoadingSplash::fillImage)
      .Field("percentText", &LoadingSplash::percentText)
      .Field("totalTime", &LoadingSplash::totalTime)
      .Field("adTriggered", &LoadingSplash::adTriggered)
      .Op("showad", &LoadingSplash::showad);

  using M = MainMenuHandler;
  // Values typed as Statics members go through Static, since they belong to the runtime and not to
  // one menu object. SelectMode is limited to 0..3, the same range ModeButton accepts, and
  // SelectLevel to 0..9999, so the largest level number built from it is 10000. The Instance
  // lambda looks the menu up at each call and gives null while none is registered.
  reg.Add<M>("MainMenuHandler")
      .Field("Panels", &M::Panels)
      .Field("CoinBarText", &M::CoinBarText)
      .Field("IsShowGaragePanel", &M::IsShowGaragePanel)
      .Field("ScreenIndex", &M::ScreenIndex)
      .Field("ModeLock", &M::ModeLock)
      .Field("ModeLockRC", &M::ModeLockRC)
      .Field("Mode", &M::Mode)
      .Field("ModeRC", &M::ModeRC)
      .Field("CloudMode", &M::CloudMode)
      .Field("LevelButtons", &M::LevelButtons)
      .Field("CloudLevelIndex", &M::CloudLevelIndex)
      .Field("GlowIndex", &M::GlowIndex)
      .Field("fillImage", &M::fillImage)
      .Field("percentText", &M::percentText)
      .Field("totalTime", &M::totalTime)
      .Field("currentTime", &M::currentTime)
      .Field("CoinReward", &M::CoinReward)
      .Field("PolicyUrl", &M::PolicyUrl)
      .Field("StoreDetailsUrl", &M::StoreDetailsUrl)
      .Field("PackageId", &M::PackageId)
      .Field("MoreGamesUrl", &M::MoreGamesUrl)
      .Op("ChangePanelBtn", &M::ChangePanelBtn)
      .Op("CoinTextUpdate", &M::CoinTextUpdate)
      .Op("ModeActive", &M::ModeActive)
      .Op("ModeButton", &M::ModeButton)
      .Op("DroneSelectButton", &M::DroneSelectButton)
      .Op("LevelToBack", &M::LevelToBack)
      .Op("LevelButton", &M::LevelButton)
      .Op("SceneLoad", &M::SceneLoad)
      .Op("ExitGameButton", &M::ExitGameButton)
      .Op("URLButtons", &M::URLButtons)
      .Op("AdShowButton", &M::AdShowButton)
      .Op("CloudEvent", &M::CloudEvent)
      .Op("WatchAd_GetCoin", &M::WatchAd_GetCoin)
      .Op("BackButton", &M::BackButton)
      .Static("Instance", &M::Statics::Instance)
      // Modes 0..2 are the level modes, 3 free mode; level indices stay far below the top of an
      // int so that the level numbers built from them (index + 1) cannot overflow.
      .Static("SelectMode", &M::Statics::SelectMode, NumberRange{0, 3, false})
      .Static("SelectLevel", &M::Statics::SelectLevel, NumberRange{0, kMaxLevelIndex, false})
      .Instance([](Runtime& rt) -> Component* { return M::Instance(rt); });
}

}  // namespace dovra
