// Scene-file tables of the physics components.
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/reflect/type_registry.h"
#include "engine/runtime/engine_types.h"

namespace dovra {

// Ties each scene-file name to a C++ member, so changing a string changes the file form while
// renaming a member does not.
void RegisterPhysicsTypes(TypeRegistry& reg) {
  reg.Add<Rigidbody>("Rigidbody")
      .Field("mass", &Rigidbody::mass)
      .Field("isKinematic", &Rigidbody::isKinematic)
      .Field("useGravity", &Rigidbody::useGravity)
      .Field("drag", &Rigidbody::drag)
      .Field("angularDrag", &Rigidbody::angularDrag)
      .Field("continuous", &Rigidbody::continuous)
      .Op("WakeUp", &Rigidbody::WakeUp);
  // Collider has a pure virtual LocalShape, so no object can be made from this entry itself. The
  // three concrete colliders below name it as their base and list only their own fields, not
  // center and isTrigger again.
  reg.Add<Collider>("Collider").Field("center", &Collider::center).Field("isTrigger", &Collider::isTrigger);
  reg.Add<BoxCollider>("BoxCollider").Base<Collider>().Field("size", &BoxCollider::size);
  reg.Add<SphereCollider>("SphereCollider").Base<Collider>().Field("radius", &SphereCollider::radius);
  reg.Add<CapsuleCollider>("CapsuleCollider")
      .Base<Collider>()
      .Field("radius", &CapsuleCollider::radius)
      .Field("height", &CapsuleCollider::height);
}

}  // namespace dovra
