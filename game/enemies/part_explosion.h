#pragma once
// Part_Explosion: a detachable part of an enemy vehicle, disabled while the vehicle lives. When
// the vehicle's handler enables it at death it explodes, at once (IsBlast) or 2 s later: the
// level's (or the wave manager's) part-explosion effect appears at the part and the part is
// removed.
#include "engine/scene/component.h"

namespace dovra {

class Part_Explosion : public Component {
 public:
  bool IsBlast = false;  // explode at once rather than after kDelaySeconds

  static constexpr double kDelaySeconds = 2.0;  // game time

  // Spawns the part-explosion effect at the part and removes the part.
  void Delay();

  void Start() override;
};

}  // namespace dovra
