/*
 * Describes the interface components to the type registry, so that code without their C++ types
 * can address them by text. RegisterUiTypes pairs each component with a name, its fields with
 * member pointers and, for buttons and sliders, one method as an operation. The EnumTraits tables
 * supply the texts for the enum values that images and texts use.
 */
#include "engine/reflect/type_registry.h"
#include "engine/runtime/engine_types.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace dovra {

// The table is a function-local static: it is built on the first call, whichever file's
// initialisers make it, and the returned reference stays valid until the program's static objects
// are destroyed.
const std::vector<std::pair<FillMethod, const char*>>& EnumTraits<FillMethod>::Names() {
  static const std::vector<std::pair<FillMethod, const char*>> names = {
      {FillMethod::Horizontal, "Horizontal"}, {FillMethod::Vertical, "Vertical"}, {FillMethod::Radial360, "Radial360"}};
  return names;
}

// Rows are found by their explicit value, not by position, so reordering the enum changes nothing
// here. A new enumerator has no text until it gets a row.
const std::vector<std::pair<TextAnchor, const char*>>& EnumTraits<TextAnchor>::Names() {
  static const std::vector<std::pair<TextAnchor, const char*>> names = {
      {TextAnchor::UpperLeft, "UpperLeft"},     {TextAnchor::UpperCenter, "UpperCenter"},
      {TextAnchor::UpperRight, "UpperRight"},   {TextAnchor::MiddleLeft, "MiddleLeft"},
      {TextAnchor::MiddleCenter, "MiddleCenter"}, {TextAnchor::MiddleRight, "MiddleRight"},
      {TextAnchor::LowerLeft, "LowerLeft"},     {TextAnchor::LowerCenter, "LowerCenter"},
      {TextAnchor::LowerRight, "LowerRight"}};
  return names;
}

// The strings are independent of the C++ identifiers: renaming a member leaves its registered name
// as it was, while changing a string changes the name that users of the registry see.
void RegisterUiTypes(TypeRegistry& reg) {
  reg.Add<RectTransform>("RectTransform")
      .Field("anchorMin", &RectTransform::anchorMin)
      .Field("anchorMax", &RectTransform::anchorMax)
      .Field("offsetMin", &RectTransform::offsetMin)
      .Field("offsetMax", &RectTransform::offsetMax)
      .Field("pivot", &RectTransform::pivot);
  reg.Add<Canvas>("Canvas")
      .Field("referenceResolution", &Canvas::referenceResolution)
      .Field("match", &Canvas::match)
      .Field("sortingOrder", &Canvas::sortingOrder)
      .Field("overrideSorting", &Canvas::overrideSorting);
  reg.Add<Text>("Text")
      .Field("text", &Text::text)
      .Field("color", &Text::color)
      .Field("fontSize", &Text::fontSize)
      .Field("alignment", &Text::alignment);
  reg.Add<Image>("Image")
      .Field("fillAmount", &Image::fillAmount)
      .Field("color", &Image::color)
      .Field("sprite", &Image::sprite)
      .Field("raycastTarget", &Image::raycastTarget)
      .Field("fillMethod", &Image::fillMethod);
  reg.Add<Button>("Button")
      .Field("interactable", &Button::interactable)
      .Field("onClick", &Button::onClick)
      .Field("normalColor", &Button::normalColor)
      .Field("pressedColor", &Button::pressedColor)
      .Field("disabledColor", &Button::disabledColor)
      .Op("Click", &Button::Click);
  // The registered name and the member differ for one field: "onValueChanged" reaches
  // onValueChangedActions.
  reg.Add<Slider>("Slider")
      .Field("minValue", &Slider::minValue)
      .Field("maxValue", &Slider::maxValue)
      .Field("value", &Slider::value)
      .Field("wholeNumbers", &Slider::wholeNumbers)
      .Field("interactable", &Slider::interactable)
      .Field("onValueChanged", &Slider::onValueChangedActions)
      .Op("SetValue", &Slider::SetValue);
  reg.Add<EventTrigger>("EventTrigger")
      .Field("onPointerDown", &EventTrigger::onPointerDown)
      .Field("onPointerUp", &EventTrigger::onPointerUp)
      .Field("onPointerClick", &EventTrigger::onPointerClick);
}

}  // namespace dovra
