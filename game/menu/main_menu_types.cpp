#include "engine/reflect/type_registry.h"
#include "engine/runtime/runtime.h"
#include "game/menu/main_menu_handler.h"
#include "game/menu/menu_topics.h"

namespace dovra {

// MainMenuHandler
void RegisterMainMenuTypes(TypeRegistry& reg) {
  reg.Add<MainMenuHandler>("MainMenuHandler")
      .Static("SelectMode", &MainMenuHandler::Statics::SelectMode)
      .Static("SelectLevel", &MainMenuHandler::Statics::SelectLevel);
}

}  // namespace dovra
