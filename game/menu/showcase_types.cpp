/*
 * Registers three menu component types by pairing text names with pointers to their public data
 * members. Each type gets one Add call followed by a chain of Field calls, and no component is
 * created here. The strings are separate from the C++ identifiers, so renaming a member leaves its
 * registered name as it was.
 */
#include "engine/reflect/type_registry.h"
#include "engine/scene/game_object.h"
#include "game/menu/auto_direction.h"
#include "game/menu/camera_orbit.h"
#include "game/menu/menu_topics.h"
#include "game/menu/object_rotator.h"

namespace dovra {

// CameraOrbit, ObjectRotator, AutoDirection
void RegisterShowcaseTypes(TypeRegistry& reg) {
  using C = CameraOrbit;
  // Besides the settings, the list takes in the orbit's changing values, such as yaw, currentYaw
  // and yawVelocity.
  reg.Add<C>("CameraOrbit")
      .Field("target", &C::target)
      .Field("distance", &C::distance)
      .Field("rotationSpeed", &C::rotationSpeed)
      .Field("minVerticalAngle", &C::minVerticalAngle)
      .Field("maxVerticalAngle", &C::maxVerticalAngle)
      .Field("autoRotate", &C::autoRotate)
      .Field("autoRotateSpeed", &C::autoRotateSpeed)
      .Field("smoothTime", &C::smoothTime)
      .Field("yaw", &C::yaw)
      .Field("pitch", &C::pitch)
      .Field("currentYaw", &C::currentYaw)
      .Field("currentPitch", &C::currentPitch)
      .Field("yawVelocity", &C::yawVelocity)
      .Field("pitchVelocity", &C::pitchVelocity);
  reg.Add<ObjectRotator>("ObjectRotator")
      .Field("rotationAxis", &ObjectRotator::rotationAxis)
      .Field("rotationSpeed", &ObjectRotator::rotationSpeed);
  reg.Add<AutoDirection>("AutoDirection")
      .Field("target", &AutoDirection::target)
      .Field("rotationSpeed", &AutoDirection::rotationSpeed)
      .Field("rotateX", &AutoDirection::rotateX)
      .Field("rotateY", &AutoDirection::rotateY)
      .Field("rotateZ", &AutoDirection::rotateZ);
}

}  // namespace dovra
