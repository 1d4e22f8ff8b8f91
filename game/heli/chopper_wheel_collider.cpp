/*
 * Tests for ground under a wheel with a ray in the fixed step, and keeps a sphere collider in line
 * with the wheel settings each frame. The two halves share no state: isGrounded comes from the ray
 * and not from contacts of the sphere.
 */
#include "game/heli/chopper_wheel_collider.h"

#include "engine/physics/rigidbody.h"
#include "engine/physics/scene_physics.h"
#include "engine/physics/sphere_collider.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/game_object.h"

namespace dovra {

void VrChopperWheelCollider::Start() { isGrounded = true; }

void VrChopperWheelCollider::Update() {
  GameObject& root = transform().root()->gameObject();
  if (!root.GetComponent<Rigidbody>() && !reportedMissingBody_) {
    reportedMissingBody_ = true;
    rt().log().Error("VrChopperWheelCollider: the helicopter \"" + root.name + "\" has no physics body");
  }
  if (UseInbuiltWheelColliders && !reportedNoWheels_) {
    reportedNoWheels_ = true;
    rt().log().Warning("VrChopperWheelCollider: no in-built wheel colliders here; \"" + gameObject().name +
                       "\" probes the ground with its ray");
  }
  auto* sphere = GetComponent<SphereCollider>();
  if (!sphere) sphere = gameObject().AddComponent<SphereCollider>();
  if (!sphere->enabled()) sphere->SetEnabled(true);
  if (!ConnectedBody) return;
  // The first frame with a ConnectedBody just stores the collider; its size and offset are applied
  // from the next frame on.
  if (!_SphereWheelCollider) {
    _SphereWheelCollider = sphere;
    return;
  }
  SphereCollider& s = *_SphereWheelCollider;
  s.isTrigger = false;
  s.radius = WheelSize;
  s.center = WheelOffset;
}

void VrChopperWheelCollider::FixedUpdate() {
  Transform& t = transform();
  uint32_t mask = kDefaultRaycastLayers;
  const int rootLayer = t.root()->gameObject().layer;
  // Clearing layer 0 would also hide ground on that layer, so a root on layer 0 leaves the mask
  // whole.
  if (rootLayer != 0) mask &= ~LayerBit(rootLayer);
  isGrounded = rt().Get<ScenePhysics>().Raycast(t.position(), -t.up(), WheelLength, mask, false).has_value();
}

}  // namespace dovra
