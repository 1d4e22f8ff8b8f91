#pragma once
// WeaponSystemManager: fills the weapon-system registry with the scene's pool manager and
// target finder on creation (inactive ones count: the scene may still be coming to life), and
// clears both when it goes.
#include "engine/scene/component.h"

namespace dovra {

class WeaponSystemManager : public Component {
 public:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace dovra
