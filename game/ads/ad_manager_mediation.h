#pragma once
// AdManagerMediation: the one way menu, gameplay and garage code ask for advertisements.
//
// This is the stand-in used until the ad SDKs are wired in: it lives on a surviving object of
// the first scene (a later copy does not register and stays in its scene) and records every
// request — a console line "[AdManager] " + the call, a trace record
// {"type":"ad","sdk":"manager","call":...,"format":...,"unit":""} and a count per call. An
// interstitial or rewarded request puts a stand-in ad "on screen" until it is closed; the
// player's answer (StandInAd: close, reward, click) comes from the front end or a scenario's
// "ad" step. The reward action runs only when the reward is earned, once per request.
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

  // The format of the stand-in ad on screen ("interstitial" or "rewarded"), empty when none.
  const std::string& adOnScreen() const { return onScreen_; }
  // The player acts on the ad on screen: "close" hides it, "reward" earns a rewarded ad's
  // reward (once), "click" is recorded, "fail" is a display failure that hides it. A rewarded
  // ad that closes or fails without its reward sets the time scale back to 1 and runs the
  // request's failure action. False when no ad is on screen or the action does not apply to
  // it (a reward on an interstitial).
  bool StandInAd(const std::string& action);

  void Awake() override;

 private:
  void Record(const std::string& call, const char* format);
  std::function<void()> adCallback_;
  std::function<void()> loadFail_;
  std::string onScreen_;
};

}  // namespace dovra
