#pragma once
// The helicopter package's two view rigs.
//
// Vr_ThirdPersonCam: the chase camera. Each fixed step it turns its yaw toward the target's by
// RotationDamping × step (a fraction, at most 1), moves toward the point DistanceFromTarget
// metres behind the target along that yaw by FollowSpeed × step, eases its height toward the
// target's height + HeightFromTarget by HeightDamping × step and looks at the target. The
// target may be found by name (findbyname, Gameobjname); without one it stays put.
//
// VrHeli_FpsCamera: the cockpit camera, turned by the mouse. Each frame mouseX adds "Mouse X"
// (clamped to ±mouseXclamp degrees of yaw) and mouseY (roll) eases toward the target's
// rotation quaternion's y component; its local rotation is (0, mouseX, mouseY) degrees.
#include <string>

#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace dovra {

class Vr_ThirdPersonCam : public Component {
 public:
  Ref<GameObject> Target;
  float FollowSpeed = 50.0f;
  float DistanceFromTarget = 4.0f;  // metres
  float HeightFromTarget = 2.0f;    // metres
  float RotationDamping = 1.5f;
  float HeightDamping = 1.5f;
  bool findbyname = false;
  std::string Gameobjname;

  void FixedUpdate() override;
};

class VrHeli_FpsCamera : public Component {
 public:
  Ref<GameObject> Target;
  float SmoothSpeed = 0.125f;
  float mouseXclamp = 60.0f;  // degrees
  bool findbyname = false;
  std::string Gameobjname;
  float mouseX = 0.0f, mouseY = 0.0f;
  float Xorientationvelocity = 0.0f;  // not read
  float Yorientationvelocity = 0.0f;
  float vehiclerotation = 0.0f;

  void Update() override;
};

}  // namespace dovra
