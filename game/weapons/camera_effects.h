#pragma once
// CameraEffects: the way weapons ask for a camera shake. It holds the scene's shaker, which
// registers itself when it starts; without one a shake request does nothing.
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace dovra {

class CameraShaker;
class Runtime;

class CameraEffects : public Component {
 public:
  struct Statics {
    Ref<CameraShaker> Shaker;  // the scene's shaker, or empty
  };

  // Starts a shake of `power` coming from `position` (world).
  static void Shake(Runtime& rt, const Vec3& power, const Vec3& position);
};

}  // namespace dovra
