#include "engine/ui/button.h"

#include "engine/scene/game_object.h"

namespace dovra {

bool Button::Click() {
  if (!interactable || !isActiveAndEnabled()) return false;
  onClick.Invoke();
  auto copy = listeners;
  for (auto& l : copy) l();
  return true;
}

}  // namespace dovra
