/*
 * Edits a rectangle through its two offsets, leaving the anchors and pivot alone.
 */
#include "engine/ui/rect_transform.h"

#include "engine/runtime/runtime.h"
#include "engine/ui/ui_system.h"

namespace dovra {

void RectTransform::SetSizeDelta(Vec2 size) {
  const Vec2 pos = anchoredPosition();
  // Position 0, size 200 and pivot 0.5 give offsets -100 and 100.
  offsetMin = pos - size * pivot;
  offsetMax = offsetMin + size;
}

void RectTransform::SetAnchoredPosition(Vec2 position) {
  const Vec2 move = position - anchoredPosition();
  offsetMin += move;
  offsetMax += move;
}

void RectTransform::Awake() { rt().Get<UiSystem>(); }

}  // namespace dovra
