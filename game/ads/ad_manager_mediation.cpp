#include "game/ads/ad_manager_mediation.h"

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
}

}  // namespace dovra
