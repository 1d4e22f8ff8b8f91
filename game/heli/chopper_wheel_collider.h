#pragma once
// VrChopperWheelCollider: a ground probe of a helicopter. In its fixed step it casts a ray of
// WheelLength metres from its object along its down axis; anything solid that the ray meets
// (other than the helicopter itself) is ground. Each frame it keeps a solid sphere collider
// of radius WheelSize at WheelOffset on its object, a wheel the helicopter rests on (it is
// part of the helicopter's body), once ConnectedBody is set.
//
// The engine has no wheel colliders: with UseInbuiltWheelColliders set the probe says so once
// and works as the ray probe. The ray ignores the layer of the helicopter's root object (the
// helicopter's own colliders) when that layer is not 0, and triggers.
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace dovra {

class Rigidbody;
class SphereCollider;

class VrChopperWheelCollider : public Component {
 public:
  bool isGrounded = false;
  Ref<Rigidbody> ConnectedBody;  // the helicopter's body; without it no sphere is kept
  float WheelSize = 2.0f;        // metres
  float WheelLength = 5.0f;      // metres of the ground ray
  Vec3 WheelOffset{0.0f};
  Ref<SphereCollider> _SphereWheelCollider;
  float Stoppingforce = 5000.0f;  // brake of an in-built wheel (none in this engine)
  bool UseInbuiltWheelColliders = false;

  void Start() override;
  void Update() override;
  void FixedUpdate() override;

 private:
  bool reportedMissingBody_ = false;
  bool reportedNoWheels_ = false;
};

}  // namespace dovra
