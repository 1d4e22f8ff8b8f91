/*
 * Keeps tilt and yaw as plain degrees that pointer events change, and eases the pivot toward them
 * once per frame in LateUpdate. Start must read the pivot's pose first, or the view would swing
 * from zero.
 */
#include "game/drone/camera_rotator.h"

#include <algorithm>

#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/runtime/runtime.h"
#include "engine/text/format.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace dovra {

namespace {
int TouchCount(Runtime& rt) { return rt.Get<Input>().touchCount(); }
}  // namespace

void CameraRotator::Start() {
  if (GameObject* pivot = cameraPivot.get()) {
    const Vec3 e = pivot->transform().eulerAngles();
    // Euler angles read back as 0 to 360, so a tilt of 350 becomes -10 and drags continue from
    // there.
    currentXRotation = e.x > 180.0f ? e.x - 360.0f : e.x;
    currentYRotation = e.y;
    targetRotation = pivot->transform().rotation();
  }
  rotationSpeed = 0.14f;
  if (Slider* s = slider.get()) s->SetValue(80.0f);
}

void CameraRotator::OnPointerDown(const PointerEventData& e) {
  if (isDragging || TouchCount(rt()) > 1) return;
  isDragging = true;
  activePointerId = e.pointerId;
}

void CameraRotator::OnDrag(const PointerEventData& e) {
  if (!isDragging || e.pointerId != activePointerId) return;
  // A second touch ends the drag for good: the remaining finger must be lifted and pressed again.
  if (TouchCount(rt()) > 1) {
    isDragging = false;
    activePointerId = -1;
    return;
  }
  currentXRotation -= e.delta.y * rotationSpeed;
  currentYRotation += e.delta.x * rotationSpeed;
}

void CameraRotator::OnPointerUp(const PointerEventData& e) {
  if (e.pointerId != activePointerId) return;
  isDragging = false;
  activePointerId = -1;
}

void CameraRotator::LateUpdate() {
  const float dt = rt().time().deltaTime;
  currentYRotation += autoRotateSpeed * dt;
  targetRotation = EulerToQuat(Vec3(currentXRotation, currentYRotation, 0.0f));
  // The cap prevents overshoot: at smoothSpeed 10 a 0.02 s frame covers a fifth of the remaining
  // turn, and 0.1 s or more covers all of it.
  if (GameObject* pivot = cameraPivot.get())
    pivot->transform().SetRotation(Slerp(pivot->transform().rotation(), targetRotation, std::min(1.0f, smoothSpeed * dt)));
}

void CameraRotator::Sensitivity() {
  Slider* s = slider.get();
  if (!s) return;
  if (Camera* c = Camera_.get()) c->fieldOfView = s->value;
  if (Text* t = SensitivityText.get()) t->text = FormatFixed(s->value, 2);
}

}  // namespace dovra
