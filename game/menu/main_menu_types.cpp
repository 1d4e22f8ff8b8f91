#include "engine/reflect/type_registry.h"
#include "engine/runtime/runtime.h"
#include "game/menu/main_menu_handler.h"
#include "game/menu/menu_topics.h"

namespace dovra {

// MainMenuHandler
void RegisterMainMenuTypes(TypeRegistry& reg) {
  reg.Add<MainMenuHandler>("MainMenuHandler")
      // Modes 0..2 are the level modes, 3 free mode; level indices stay far below the top of an
      // int so that the level numbers built from them (index + 1) cannot overflow.
      .Static("SelectMode", &MainMenuHandler::Statics::SelectMode, NumberRange{0, 3, false})
      .Static("SelectLevel", &MainMenuHandler::Statics::SelectLevel, NumberRange{0, kMaxLevelIndex, false});
}

}  // namespace dovra
