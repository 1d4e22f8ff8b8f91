/*
 * Runs a button's click and counts the pointers holding it, so it looks pressed until the last one
 * lets go.
 */
#include "engine/ui/button.h"

#include "engine/scene/game_object.h"

namespace dovra {

bool Button::Click() {
  if (!interactable || !isActiveAndEnabled()) return false;
  onClick.Invoke();
  // Looping over a copy lets a listener add or remove listeners without invalidating the loop.
  auto copy = listeners;
  for (auto& l : copy) l();
  return true;
}

void Button::OnPointerDown(const PointerEventData&) {
  if (!interactable) return;
  ++holds_;
  pressed = true;
}

void Button::OnPointerUp(const PointerEventData&) {
  if (holds_ > 0) --holds_;
  pressed = holds_ > 0;
}

void Button::OnPointerClick(const PointerEventData&) { Click(); }

void Button::OnDisable() {
  holds_ = 0;
  pressed = false;
}

}  // namespace dovra
