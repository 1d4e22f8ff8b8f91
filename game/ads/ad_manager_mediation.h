#pragma once
// AdManagerMediation: the one way menu, gameplay and garage code ask for advertisements.
//
// This is the stand-in used until the ad SDKs are wired in: it lives on a surviving object of
// the first scene (a later copy does not register and stays in its scene) and records every
// request — a console line "[AdManager] " + the call, a trace record
// {"type":"ad","sdk":"manager","call":...,"format":...,"unit":""} and a count per call — but
// shows nothing, so a rewarded request never earns its reward.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace dovra {

class Runtime;

class AdManagerMediation : public Component {
 public:
  struct Statics {
    Ref<AdManagerMediation> Instance;  // the registered ad manager
  };
  static AdManagerMediation* Instance(Runtime& rt);

  // Requests seen, for the trace and scenario checks.
  int32_t interstitialRequests = 0;    // ShowInterstitial calls
  int32_t levelJumpRequests = 0;       // AdShowOnLevelJump calls
  int32_t lastLevelJumpValue = -1;     // argument of the latest AdShowOnLevelJump
  int32_t bannerShowRequests = 0;
  int32_t bannerHideRequests = 0;
  int32_t rewardedRequests = 0;

  // Shows an interstitial now.
  void ShowInterstitial();
  // Level-gap interstitial: 1 counts toward the spaced interstitial, any other value asks for
  // one at once.
  void AdShowOnLevelJump(int IsShowAd);
  void ShowBanner();
  void HideBanner();
  // A rewarded advertisement: `adCallback` runs only once the reward is earned, `LoadFail`
  // (may be empty) when none can be shown.
  void ShowRewardedAds(std::function<void()> adCallback, std::function<void()> LoadFail = {});

  void Awake() override;

 private:
  void Record(const std::string& call, const char* format);
  std::function<void()> adCallback_;
  std::function<void()> loadFail_;
};

}  // namespace dovra
