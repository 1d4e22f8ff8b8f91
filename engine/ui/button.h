#pragma once
// A pressable interface button; a click runs its scene-configured actions.
#include "engine/reflect/action_list.h"
#include "engine/scene/component.h"

namespace dovra {

class Button : public Component {
 public:
  bool interactable = true;
  ActionList onClick;
  // Extra listeners added by code (run after onClick).
  std::vector<std::function<void()>> listeners;
  bool pressed = false;  // held down by a pointer right now (for the look)

  // Runs the click when the button is active and interactable; returns whether it ran.
  bool Click();
};

}  // namespace dovra
