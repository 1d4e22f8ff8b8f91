#pragma once
// AttributionManager: starts the attribution SDK when the game starts, forwards the revenue of
// every paid advertisement impression of both ad sources to it (as the JSON text of a
// mediation-SDK impression), sends named events and reconnects when the app comes back to
// the foreground. It lives on a surviving object of the first scene; a later copy destroys
// its object at creation.
//
// The impression texts are built with the JSON library: one object on one line, members in
// a fixed order, `revenue` an unquoted number with "." as the decimal point, every text escaped
// (quotes, backslashes, control characters), so the text is always valid JSON.
#include <string>

#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "game/services/ad_impression.h"

namespace dovra {

class Runtime;
namespace attribution {
class AttributionInstance;
}

class AttributionManager : public Component {
 public:
  struct Statics {
    Ref<AttributionManager> Instance;
  };
  static AttributionManager* Instance(Runtime& rt);

  std::string attributionApiKey = "ATTRIBUTION_API_KEY";  // a setting of the scene; never logged

  void InitAttribution();
  void TrackEvent(const std::string& eventName);
  void TrackEvent(const std::string& eventName, const std::string& value);
  void TrackAdRevenue_Mediation(const MediationImpression* adInfo);
  void TrackAdRevenue_Direct(const DirectAdValue* adValue, const std::string& adUnitId, const std::string& adFormat,
                             const std::string& networkName);

  // The impression texts.
  static std::string MediationJson(const MediationImpression& adInfo);
  static std::string DirectJson(const DirectAdValue& adValue, const std::string& adUnitId, const std::string& adFormat,
                                const std::string& networkName);
  // Backslashes doubled, then each double quote preceded by a backslash: for texts that are
  // pasted into JSON by hand. The impression texts do not need it (the JSON library escapes).
  static std::string Clean(const std::string& value);

  bool initialized() const { return initialized_; }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  bool Ready();
  attribution::AttributionInstance* attribution_ = nullptr;
  bool initialized_ = false;
  bool registered_ = false;
  int pauseToken_ = -1;
};

}  // namespace dovra
