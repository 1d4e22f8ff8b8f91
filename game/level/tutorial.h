#pragma once
// Tutorial: the hints of one level of the tutorial (two scene objects).
#include "engine/reflect/codec.h"
#include "engine/scene/ref.h"

namespace dovra {

class GameObject;

struct Tutorial {
  Ref<GameObject> tutorial1;
  Ref<GameObject> tutorial2;

  // Shows both hints (missing ones are skipped).
  void Active() const;

  static void Reflect(RecordBuilder<Tutorial>& b);
};

}  // namespace dovra
