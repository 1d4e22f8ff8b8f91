/*
 * Aims a camera rig by one-pointer drags and steps its zoom. Drags change tilt and yaw, and
 * LateUpdate eases the rig's local rotation toward them. Every zoom request ends in
 * CameraZoomButton, which moves the step and highlight and then starts the field-of-view tweens,
 * so Counter, Pre and the glow stay in agreement.
 */
#include "game/drone/drone_camera_controller.h"

#include <algorithm>

#include "engine/render/camera.h"
#include "engine/runtime/runtime.h"
#include "engine/tween/tweens.h"
#include "game/menu/sound_manager.h"

namespace dovra {

namespace {
// Tilt as read from an Euler angle in [0, 360): above 180 it is a negative tilt.
float SignedTilt(float x) { return x > 180.0f ? x - 360.0f : x; }
}  // namespace

void DroneCameraController::OnEnable() {
  rotationSpeed = 0.14f;
  if (GameObject* rig = cam.get()) {
    const Vec3 e = rig->transform().localEulerAngles();
    // Taken from the rig on every enable, so aiming resumes from its present pose; 350 is read as
    // -10 before the limits apply.
    currentXRotation = Clamp(SignedTilt(e.x), minX, maxX);
    currentYRotation = e.y;
    targetRotation = rig->transform().localRotation();
  }
  if (!MainCamera) MainCamera = Camera::main(rt());
}

void DroneCameraController::OnPointerDown(const PointerEventData& e) {
  // While one pointer drags, further fingers are ignored and cannot take over.
  if (isDragging) return;
  isDragging = true;
  activePointerId = e.pointerId;
  lastPointerPosition = e.position;
}

void DroneCameraController::OnDrag(const PointerEventData& e) {
  if (!isDragging || e.pointerId != activePointerId) return;
  const Vec2 delta = e.position - lastPointerPosition;
  lastPointerPosition = e.position;
  // Clamping the stored tilt, not just the result, lets a reversed drag respond at once at a
  // limit.
  currentXRotation = Clamp(currentXRotation - delta.y * rotationSpeed, minX, maxX);
  currentYRotation += delta.x * rotationSpeed;
  targetRotation = EulerToQuat(Vec3(currentXRotation, currentYRotation, 0.0f));
}

void DroneCameraController::OnPointerUp(const PointerEventData& e) {
  if (!isDragging || e.pointerId != activePointerId) return;
  isDragging = false;
  activePointerId = -1;
}

void DroneCameraController::LateUpdate() {
  const float dt = rt().time().deltaTime;
  if (autoRotateSpeed != 0.0f) currentYRotation += autoRotateSpeed * dt;
  targetRotation = EulerToQuat(Vec3(currentXRotation, currentYRotation, 0.0f));
  if (GameObject* rig = cam.get()) {
    Transform& t = rig->transform();
    t.SetLocalRotation(Slerp(t.localRotation(), targetRotation, std::min(1.0f, smoothSpeed * dt)));
  }
}

void DroneCameraController::ZoomToStep(int step) {
  step = std::clamp(step, 0, kZoomSteps - 1);
  // At either end the clamped step equals Counter, so the zoom sound and tweens are not started
  // again.
  if (step == Counter) return;
  // CameraZoomButton adds one first: for step 0, Counter becomes -1 and then 0.
  Counter = step - 1;
  CameraZoomButton();
}

void DroneCameraController::CameraZoomButton() {
  // Past the last step it wraps to 0, so a single button can cycle through them all.
  Counter = Counter + 1 >= kZoomSteps ? 0 : Counter + 1;
  if (Pre >= 0 && Pre < static_cast<int32_t>(ZoomGlowButton.size()) && ZoomGlowButton[Pre])
    ZoomGlowButton[Pre]->SetActive(false);
  if (Counter < static_cast<int32_t>(ZoomGlowButton.size()) && ZoomGlowButton[Counter])
    ZoomGlowButton[Counter]->SetActive(true);
  Pre = Counter;
  StartGameZoomCamera(Counter);
}

void DroneCameraController::StartGameZoomCamera(int index) {
  // Quick presses would otherwise leave two tweens writing the same field of view.
  currentTween.Kill();
  currentUiTween.Kill();
  if (index >= 0 && index < static_cast<int>(ZoomValue.size())) {
    const float fov = ZoomValue[index];
    auto zoom = [&](Camera* c) {
      // The accessors hold the camera pointer by value because they run after this function has
      // returned.
      return TweenFloat(*c, [c] { return c->fieldOfView; }, [c](const float& v) { c->fieldOfView = v; }, fov,
                        duration)
          .SetEase(Ease::OutQuad);
    };
    if (Camera* c = MainCamera.get()) currentTween = zoom(c);
    if (Camera* c = UICameraRender.get()) currentUiTween = zoom(c);
  } else {
    rt().log().Warning("Dovra DroneCameraController: no zoom value for step " + std::to_string(index));
  }
  if (SoundManager* s = SoundManager::instance(rt())) s->ButtonSound("Zoom");
}

}  // namespace dovra
