#pragma once
// ExplosionObject: a debris spawner. Every time its object is enabled (so also when it is
// reused from the pool) it shakes the camera, plays one of its sounds and throws `Num` pieces
// of `Template` around itself, each living `LifeTimeObject` seconds.
#include <cstdint>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace dovra {

class ExplosionObject : public Component {
 public:
  Vec3 Force{0.0f};               // per-axis bound of the random push of a piece (force units)
  TemplateRef Template;           // the debris piece
  int32_t Num = 0;                // pieces per blast, 0 .. kMaxPieces (files clamp with a warning)
  int32_t Scale = 20;             // scale of a piece (the bound of the random scale)
  std::vector<AudioClipRef> Sounds;
  float LifeTimeObject = 2.0f;    // seconds a piece lives
  bool RandomScale = false;       // scale drawn from 1 .. Scale-1
  Vec3 ShakeForce{0.0f, 5.0f, 0.0f};

  // A blast throws a handful of pieces; a file asking for more is clamped to this.
  static constexpr int32_t kMaxPieces = 200;

  void OnEnable() override;
};

}  // namespace dovra
