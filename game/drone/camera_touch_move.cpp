/*
 * Drags move an unseen boundary object at once, clamped to the allowed rectangle, and LateUpdate
 * eases the visible rig after it through targetPosition. The count of fingers on the panel decides
 * whether a drag may pan, so presses and releases must both arrive here.
 */
#include "game/drone/camera_touch_move.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/runtime.h"
#include "engine/text/format.h"
#include "engine/tween/tweens.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace dovra {

void CameraTouchMove::Start() {
  if (GameObject* target = cameraTarget.get()) {
    // Without this the first LateUpdate would pull the rig toward the world origin.
    targetPosition = target->transform().position();
    if (!boundaryTarget) {
      GameObject* b = rt().CreateObject("BoundaryTarget");
      b->transform().SetPosition(targetPosition);
      boundaryTarget = b;
    }
  }
  moveSpeed = 0.5f;
  if (Slider* s = slider.get()) s->SetValue(0.5f);
}

void CameraTouchMove::OnPointerDown(const PointerEventData& e) {
  ++panelTouchCount;
  if (panelTouchCount == 1) {
    isDragging = true;
    activePointerId = e.pointerId;
    lastPointerPosition = e.position;
  } else {
    // A second finger stops the pan.
    isDragging = false;
  }
}

void CameraTouchMove::OnDrag(const PointerEventData& e) {
  if (!isDragging && panelTouchCount == 1) {
    // One finger left after a two-finger touch: the next drag adopts it.
    isDragging = true;
    activePointerId = e.pointerId;
    // Restarting from this finger's own position, and moving nothing yet, avoids a jump from where
    // the other finger was.
    lastPointerPosition = e.position;
    return;
  }
  if (!isDragging || e.pointerId != activePointerId) return;
  GameObject* rig = cameraTarget.get();
  GameObject* bound = boundaryTarget.get();
  if (!rig || !bound) return;
  const Vec2 delta = e.position - lastPointerPosition;
  lastPointerPosition = e.position;
  Vec3 forward = rig->transform().forward();
  forward.y = 0.0f;
  const float len = glm::length(forward);
  // A rig looking straight down has no horizontal forward; zero avoids dividing by almost nothing.
  forward = len < 0.00001f ? Vec3(0.0f) : forward / len;
  // At moveSpeed 0.5, dragging 10 pixels right moves 5 units against forward, and 10 pixels up
  // moves 5 units along right.
  const Vec3 move = (delta.y * rig->transform().right() - delta.x * forward) * moveSpeed;
  Vec3 p = bound->transform().position() + move;
  p.x = Clamp(p.x, minBoundary.x, maxBoundary.x);
  p.z = Clamp(p.z, minBoundary.z, maxBoundary.z);
  // Storing the clamped point means a drag past the edge builds up no excess, so reversing moves
  // at once.
  bound->transform().SetPosition(p);
  targetPosition = p;
}

void CameraTouchMove::OnPointerUp(const PointerEventData&) {
  --panelTouchCount;
  // An unmatched release would make the count negative, and the next press would then not count as
  // the first.
  if (panelTouchCount <= 0) {
    isDragging = false;
    activePointerId = -1;
    panelTouchCount = 0;
  }
}

void CameraTouchMove::LateUpdate() {
  GameObject* rig = cameraTarget.get();
  if (!rig) return;
  const float dt = rt().time().deltaTime;
  Transform& t = rig->transform();
  const float f = std::clamp(smoothSpeed * dt, 0.0f, 1.0f);
  t.SetPosition(t.position() + (targetPosition - t.position()) * f);
  Vec3 e = t.eulerAngles();
  e.y += autoRotateSpeed * dt;
  // The previous frame's 0.2 s tween is usually still running, so it is stopped before another one
  // turns the same rig.
  rotateTween.Kill();
  rotateTween = TweenRotate(t, e, 0.2f).SetUnscaledTime(true);
}

void CameraTouchMove::Sensitivity() {
  Slider* s = slider.get();
  if (!s) return;
  moveSpeed = s->value;
  if (Text* text = SenstivityText.get()) text->text = FormatInvariant(s->value);
}

}  // namespace dovra
