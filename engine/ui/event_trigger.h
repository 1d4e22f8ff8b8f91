#pragma once
// Scene-configured actions on pointer events of its object: a fire button that fires while
// held binds `onPointerDown` to FireGunButton(true) and `onPointerUp` to FireGunButton(false).
// Presses on the object's child images reach it too (see pointer_handler.h); the object needs
// a raycast target (an Image) to be pressed.
#include "engine/reflect/action_list.h"
#include "engine/scene/component.h"
#include "engine/ui/pointer_handler.h"

namespace dovra {

class EventTrigger : public Component, public PointerHandler {
 public:
  ActionList onPointerDown;
  ActionList onPointerUp;
  ActionList onPointerClick;  // after an up that lands on the object again

  void OnPointerDown(const PointerEventData&) override { onPointerDown.Invoke(); }
  void OnPointerUp(const PointerEventData&) override { onPointerUp.Invoke(); }
  void OnPointerClick(const PointerEventData&) override { onPointerClick.Invoke(); }
};

}  // namespace dovra
