#pragma once
// A pressable interface button; a click runs its scene-configured actions, then the listeners
// added by code. It is a raycast target itself (it blocks what lies underneath, interactable or
// not) and takes presses on its child images. It looks pressed while a pointer holds it; a
// click happens when that pointer is released over it while it is interactable and active
// (see pointer_handler.h for the routing).
#include <functional>
#include <vector>

#include "engine/core/math.h"
#include "engine/reflect/action_list.h"
#include "engine/scene/component.h"
#include "engine/ui/pointer_handler.h"

namespace dovra {

class Button : public Component, public PointerHandler {
 public:
  bool interactable = true;
  ActionList onClick;
  // Extra listeners added by code (run after onClick).
  std::vector<std::function<void()>> listeners;
  bool pressed = false;  // held down by a pointer right now (for the look)
  // Tints of the Image on the button's object, by state (rgba, 0..1).
  Vec4 normalColor{1, 1, 1, 1};
  Vec4 pressedColor{0.78f, 0.78f, 0.78f, 1};
  Vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  // Runs the click when the button is active and interactable; returns whether it ran.
  bool Click();
  // The tint for the current state.
  Vec4 tint() const { return !interactable ? disabledColor : pressed ? pressedColor : normalColor; }

  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;
  void OnPointerClick(const PointerEventData& e) override;
  void OnDisable() override;

 private:
  int holds_ = 0;  // pointers holding the button
};

}  // namespace dovra
