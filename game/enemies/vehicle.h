#pragma once
// Vehicle: the parts of an enemy vehicle that its death presentation uses (set in the scene).
#include <vector>

#include "engine/physics/rigidbody.h"
#include "engine/reflect/codec.h"
#include "engine/scene/ref.h"
#include "game/enemies/part_explosion.h"

namespace dovra {

struct Vehicle {
  std::vector<Ref<Rigidbody>> Rigidbodies;         // kinematic while alive; fall freely at death
  std::vector<Ref<Part_Explosion>> part_Explosion; // disabled while alive; enabled at death

  static void Reflect(RecordBuilder<Vehicle>& b) {
    b.Field("Rigidbodies", &Vehicle::Rigidbodies).Field("part_Explosion", &Vehicle::part_Explosion);
  }
};

}  // namespace dovra
