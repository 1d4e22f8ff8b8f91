#include "game/menu/main_menu_handler.h"

#include "engine/runtime/runtime.h"

namespace dovra {

MainMenuHandler::Statics& MainMenuHandler::statics(Runtime& rt) { return rt.GetStatics<Statics>(); }

}  // namespace dovra
