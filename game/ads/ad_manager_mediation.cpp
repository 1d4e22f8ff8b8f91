#include "game/ads/ad_manager_mediation.h"

#include <utility>

#include "engine/runtime/runtime.h"

namespace dovra {

AdManagerMediation* AdManagerMediation::Instance(Runtime& rt) { return rt.GetStatics<Statics>().Instance.get(); }

void AdManagerMediation::Awake() {
  auto& s = rt().GetStatics<Statics>();
  if (s.Instance) return;
  s.Instance = this;
  rt().DontDestroyOnLoad(&gameObject());
}

void AdManagerMediation::Record(const std::string& call, const char* format) {
  rt().log().Info("[AdManager] " + call);
  rt().Trace({{"type", "ad"}, {"sdk", "manager"}, {"call", call}, {"format", format}, {"unit", ""}});
}

void AdManagerMediation::ShowInterstitial() {
  ++interstitialRequests;
  Record("ShowInterstitial", "interstitial");
  if (onScreen_.empty()) onScreen_ = "interstitial";
}

void AdManagerMediation::AdShowOnLevelJump(int IsShowAd) {
  ++levelJumpRequests;
  lastLevelJumpValue = IsShowAd;
  Record("AdShowOnLevelJump(" + std::to_string(IsShowAd) + ")", "interstitial");
}

void AdManagerMediation::ShowBanner() {
  ++bannerShowRequests;
  Record("ShowBanner", "banner");
}

void AdManagerMediation::HideBanner() {
  ++bannerHideRequests;
  Record("HideBanner", "banner");
}

void AdManagerMediation::ShowRewardedAds(std::function<void()> adCallback, std::function<void()> LoadFail) {
  ++rewardedRequests;
  // A later request replaces the callbacks of an earlier one.
  adCallback_ = std::move(adCallback);
  loadFail_ = std::move(LoadFail);
  Record("ShowRewardedAds", "rewarded");
  onScreen_ = "rewarded";
}

bool AdManagerMediation::StandInAd(const std::string& action) {
  if (onScreen_.empty()) return false;
  const std::string format = onScreen_;
  if (action == "reward") {
    if (format != "rewarded") return false;
    Record("OnUserEarnedReward", "rewarded");
    loadFail_ = {};
    if (auto reward = std::exchange(adCallback_, {})) reward();
    return true;
  }
  if (action == "click") {
    Record("OnAdClicked", format.c_str());
    return true;
  }
  if (action == "close" || action == "fail") {
    onScreen_.clear();
    Record(action == "close" ? "OnAdHidden" : "OnAdDisplayFailed", format.c_str());
    // A rewarded ad that ends without its reward gives play back: the caller paused the game
    // (and may have hidden its controls) while the ad was up.
    adCallback_ = {};
    if (format == "rewarded") {
      rt().time().timeScale = 1.0f;
      if (auto fail = std::exchange(loadFail_, {})) fail();
    }
    loadFail_ = {};
    return true;
  }
  return false;
}

}  // namespace dovra
