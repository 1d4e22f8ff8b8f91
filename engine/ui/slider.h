#pragma once
// A horizontal slider of the interface: the value runs from minValue at the left edge of its
// rectangle to maxValue at the right edge. Pressing or dragging on it (or on its child images)
// sets the value from the pointer's position while it is interactable. It is a raycast target
// itself.
#include <functional>
#include <vector>

#include "engine/reflect/action_list.h"
#include "engine/scene/component.h"
#include "engine/ui/pointer_handler.h"

namespace dovra {

class Slider : public Component, public PointerHandler {
 public:
  float minValue = 0.0f;
  float maxValue = 1.0f;
  float value = 0.0f;
  bool wholeNumbers = false;  // values are rounded to whole numbers
  bool interactable = true;
  // Run after every change of the value through SetValue: first the code listeners, then the
  // scene-configured actions (the file field "onValueChanged").
  std::vector<std::function<void(float)>> onValueChanged;
  ActionList onValueChangedActions;

  // Clamps to the range (and rounds with wholeNumbers); does nothing for a value that is not
  // a number or does not change.
  void SetValue(float v);
  // The value as a fraction of the range, 0..1 (0 for an empty range).
  float normalizedValue() const;
  void SetNormalizedValue(float t);

  void OnPointerDown(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;

 private:
  void SetFromPointer(const PointerEventData& e);
};

}  // namespace dovra
