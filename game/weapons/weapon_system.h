#pragma once
// WeaponSystem: the registry through which weapons, projectiles and effects reach the scene's
// object pool and target finder. A WeaponSystemManager placed in the scene fills it; with no
// pool every spawn is a plain creation destroyed after its lifetime.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace dovra {

class FinderPool;
class ObjectPoolManager;
class Runtime;

class WeaponSystem : public Component {
 public:
  struct Statics {
    Ref<ObjectPoolManager> Pool;  // the scene's pool manager, or empty
    Ref<FinderPool> Finder;       // the scene's target finder, or empty
  };
  static ObjectPoolManager* Pool(Runtime& rt);
  static FinderPool* Finder(Runtime& rt);
};

}  // namespace dovra
