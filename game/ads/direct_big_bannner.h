#pragma once
// DirectBigBannner: placed on a panel of the game, it ties the big banner (the direct big
// banner or the mediation MREC, whichever the ad manager chooses) to the panel's visibility:
// shown while the panel is enabled, hidden when it is disabled (also when its scene goes).
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace dovra {

class Runtime;

class DirectBigBannner : public Component {
 public:
  struct Statics {
    Ref<DirectBigBannner> instance;  // the latest one started
  };
  static DirectBigBannner* instance(Runtime& rt);

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace dovra
