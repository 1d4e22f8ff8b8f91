/*
 * Changes the slider's value and notifies its listeners. Presses and drags become a fraction of
 * the on-screen width, then pass through SetNormalizedValue to SetValue, which does the clamping,
 * rounding and notifying.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/runtime.h"
#include "engine/ui/ui_system.h"

namespace dovra {

void Slider::SetValue(float v) {
  if (std::isnan(v)) return;
  // The ends are sorted because clamp needs them in order, and minValue may be the larger one.
  v = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
  if (wholeNumbers) v = std::round(v);
  if (v == value) return;
  value = v;
  auto copy = onValueChanged;
  for (auto& f : copy) f(value);
  onValueChangedActions.Invoke();
}

float Slider::normalizedValue() const {
  if (maxValue == minValue) return 0.0f;
  return std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) {
  if (std::isnan(t)) return;
  SetValue(minValue + (maxValue - minValue) * std::clamp(t, 0.0f, 1.0f));
}

void Slider::OnPointerDown(const PointerEventData& e) { SetFromPointer(e); }
void Slider::OnDrag(const PointerEventData& e) { SetFromPointer(e); }

void Slider::SetFromPointer(const PointerEventData& e) {
  if (!interactable) return;
  const Rect r = rt().Get<UiSystem>().ScreenRect(gameObject());
  if (r.width() <= 0) return;
  // A pointer at x 150 on a rectangle from 100 to 300 gives 0.25.
  SetNormalizedValue((e.position.x - r.min.x) / r.width());
}

}  // namespace dovra
