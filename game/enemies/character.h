#pragma once
// Character: the parts of an enemy soldier that its death presentation uses (set in the scene).
#include <string>

#include "engine/anim/animator.h"
#include "engine/physics/collider.h"
#include "engine/reflect/codec.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/ref.h"

namespace dovra {

struct Character {
  Ref<Animator> Anim;                // disabled at death: the soldier freezes in its pose
  Ref<dovra::Collider> Collider;     // disabled at death: no further hits
  Ref<SkinnedMeshRenderer> SkinMesh; // faded out before the soldier is removed
  std::string DeathMaterial;         // not used

  static void Reflect(RecordBuilder<Character>& b) {
    b.Field("Anim", &Character::Anim)
        .Field("Collider", &Character::Collider)
        .Field("SkinMesh", &Character::SkinMesh)
        .Field("DeathMaterial", &Character::DeathMaterial);
  }
};

}  // namespace dovra
