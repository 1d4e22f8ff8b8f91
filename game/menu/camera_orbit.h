#pragma once
// CameraOrbit: a showcase camera that orbits `target` at `distance`. A one-finger drag turns it
// (yaw by the horizontal movement, pitch by the vertical, `rotationSpeed` x 0.02 degrees per
// pixel, pitch kept within [minVerticalAngle, maxVerticalAngle]); untouched, it turns by itself
// at `autoRotateSpeed` degrees per second once `autoRotate` is set (0.5 s after start). The
// shown angles follow the wanted ones by critically damped smoothing along the shorter way.
// Runs after every per-frame update, in game time. Without a target it reports an error and
// switches itself off.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace dovra {

class CameraOrbit : public Component {
 public:
  Ref<GameObject> target;
  float distance = 5.0f;
  float rotationSpeed = 5.0f;
  float minVerticalAngle = -30.0f;  // degrees
  float maxVerticalAngle = 80.0f;   // degrees
  bool autoRotate = false;
  float autoRotateSpeed = 20.0f;    // degrees per second
  float smoothTime = 0.08f;         // seconds
  float yaw = 0.0f, pitch = 0.0f;                // wanted angles, degrees
  float currentYaw = 0.0f, currentPitch = 0.0f;  // shown angles, degrees
  float yawVelocity = 0.0f, pitchVelocity = 0.0f;

  void SetTarget(GameObject* newTarget);

  static constexpr float kDragScale = 0.02f;
  static constexpr double kAutoRotateDelay = 0.5;  // seconds of game time

  void Start() override;
  void LateUpdate() override;

 private:
  void StartAutoRotate() { autoRotate = true; }
};

}  // namespace dovra
