#pragma once
// InsightManager: starts the second analytics SDK when the game starts and reports every paid
// advertisement impression of both ad sources to it as an impression record. It lives on a
// surviving object of the first scene; a later copy does not register.
#include <cstdint>
#include <string>

#include "engine/scene/component.h"
#include "engine/scene/coroutine.h"
#include "engine/scene/ref.h"
#include "game/services/ad_impression.h"

namespace dovra {

class Runtime;

class InsightManager : public Component {
 public:
  struct Statics {
    Ref<InsightManager> instance;
  };
  static InsightManager* instance(Runtime& rt);

  std::string AppKey = "0123456789abcdef";  // the SDK's application key: a setting of the scene
  bool isDebug = false;                       // debug mode, and the distinct id on the console

  void InitSDK();
  void TrackAdImpression(const MediationImpression& adInfo, int32_t adType);
  void TrackAdImpressionDirect(const std::string& adUnitId, int32_t adType, double revenueMicros,
                               const std::string& currencyCode, const std::string& adSourceName);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  Co StartUp();
  bool registered_ = false;
};

// The empty component the conversion events are listed under in the scenes.
class ConversionEventTrack : public Component {};

}  // namespace dovra
