#pragma once
// ChainDamage: a chain spreader. When its object starts, and every time it is enabled again
// from the pool, it sends a chain object from its position toward each target of its tags
// that is nearer than `Distance` and within the cone of `Direction` (minimum cosine to the
// forward axis), at most NumberChain + 1 of them.
#include <cstdint>

#include "engine/assets/assets.h"
#include "game/weapons/damage_base.h"

namespace dovra {

class ChainDamage : public DamageBase {
 public:
  TemplateRef ChainObject;   // sent toward each target
  int32_t NumberChain = 5;   // one less than the most chain objects per spread
  int32_t Distance = 100;    // metres
  float Direction = 0.5f;    // minimum cosine between the forward axis and a target
  bool actived = false;      // has spread once (at start)

  void Start() override;
  void OnEnable() override;

  // Returns the number of chain objects sent.
  int32_t Spread();
};

}  // namespace dovra
