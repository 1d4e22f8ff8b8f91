/*
 * Orbits a camera around a target in two stages: touch or the automatic turn changes the wanted
 * angles, then the shown angles are smoothed towards them and give the rotation and position.
 * Start takes the initial angles from the camera's transform, so the view does not jump.
 */
#include "game/menu/camera_orbit.h"

#include "engine/input/input.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

namespace dovra {

namespace {

// Going from 350 to 10 degrees, the target becomes 370, a turn of +20 instead of -340. The result
// is not wrapped, so angles may pass 360.
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float dt) {
  return SmoothDamp(current, current + DeltaAngle(current, target), velocity, smoothTime, dt);
}

}  // namespace

void CameraOrbit::SetTarget(GameObject* newTarget) { target = newTarget; }

void CameraOrbit::Start() {
  if (!target) {
    rt().log().Error("CameraOrbit: Target not assigned.");
    SetEnabled(false);
    return;
  }
  const Vec3 e = transform().eulerAngles();
  yaw = currentYaw = e.y;
  // Angles read back in [0, 360); a pitch is kept within (-180, 180] so that the limits apply.
  pitch = currentPitch = WrapAngle180(e.x);
  Schedule(&CameraOrbit::StartAutoRotate, kAutoRotateDelay);
}

void CameraOrbit::LateUpdate() {
  GameObject* t = target.get();
  if (!t) return;
  const Input& input = rt().Get<Input>();
  const float dt = rt().time().deltaTime;
  bool dragged = false;
  if (input.touchCount() == 1) {
    const Touch& touch = input.GetTouch(0);
    if (touch.phase == TouchPhase::Moved) {
      yaw += touch.deltaPosition.x * rotationSpeed * kDragScale;
      pitch -= touch.deltaPosition.y * rotationSpeed * kDragScale;
      dragged = true;
    }
  }
  pitch = Clamp(pitch, minVerticalAngle, maxVerticalAngle);
  // A finger resting on the screen also holds the automatic turn, even when it does not move.
  if (input.touchCount() == 0 && !dragged && autoRotate) yaw += autoRotateSpeed * dt;

  currentYaw = SmoothDampAngle(currentYaw, yaw, yawVelocity, smoothTime, dt);
  currentPitch = SmoothDampAngle(currentPitch, pitch, pitchVelocity, smoothTime, dt);

  const Quat rotation = EulerToQuat({currentPitch, currentYaw, 0.0f});
  transform().SetRotation(rotation);
  // Stepping back from the target along the view direction keeps the target centred.
  transform().SetPosition(t->transform().position() - rotation * kForward * distance);
}

}  // namespace dovra
