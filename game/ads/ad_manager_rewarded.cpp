// Rewarded ads: the hand-over of the caller's reward and failure actions, the show sequence
// that covers the wait with the ad-break panel and picks the source, and the loading of both
// SDKs' rewarded ads. See the header for how a request ends.
#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/runtime/runtime.h"
#include "game/ads/ad_manager_mediation.h"
#include "game/device/device_capability_manager.h"
#include "sdk/service_hub.h"

namespace dovra {

namespace {
constexpr auto kRewarded = mediation::AdFormat::Rewarded;

// Default stream formatting keeps up to six significant digits and drops trailing zeros, so 1.0 is
// logged as "1" and 2.5 as "2.5".
std::string Amount(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}
}  // namespace

// Both actions are replaced before the pending check, so a call made during a request drops the
// earlier caller's actions that have not run yet. Only a call that finds no request pending resets
// the flags and starts a sequence.
void AdManagerMediation::ShowRewardedAds(std::function<void()> adCallback, std::function<void()> LoadFail) {
  ++rewardedRequests;
  OnAdCompleted = std::move(adCallback);
  RewardedFail = std::move(LoadFail);
  if (rewardedPending_) {
    // The request under way (its wait or its ad on screen) now serves this caller.
    rt().log().Info("[AdManager] A rewarded ad is already on its way; it now serves the latest request.");
    return;
  }
  rewardedPending_ = true;
  rewardedOnScreen_ = false;
  rewardGiven_ = false;
  // The direct-first choice is fixed here and passed by value; isLowRamDevice and the readiness of
  // both sources are read later, after the waits.
  StartCoroutine(RewardedSequence(IsDirectFirstSafe()));
}

// Each way through ends in a show call or in RewardedRequestEnded; otherwise rewardedPending_
// would stay set and later calls would only swap the actions. The show comes after 5 s for
// mediation, 5 + 2 = 7 s for the direct fallback, and 5 + 2 + 2 = 9 s when direct goes first,
// because ShowRewardedAdsDirect waits once more.
Co AdManagerMediation::RewardedSequence(bool IsFirstDirect) {
  SetAdBreak(true);
  // The waits count real time, so they run out even at a time scale of zero.
  co_await WaitForSecondsRealtime(5.0);
  SetTimeScaleOne();
  // A lambda rather than a stored value, so readiness is tested when the source is chosen, after
  // the waits. The initialized flag is checked first so that the SDK is not queried before it is
  // up.
  const auto mediationReady = [this] { return isMediationSdkInitialized && Mediation().IsAdReady(kRewarded, Rewarded_ID); };
  if (IsFirstDirect || isLowRamDevice) {
    // The load answers through a callback, so the 2 s wait gives a fresh ad time to arrive before
    // the check. An ad already held makes this call return at once.
    RequestRewardedVideo();
    SetAdBreak(true);
    co_await WaitForSecondsRealtime(2.0);
    rt().log().Info("Direct Rewarded Ad");
    if (isDirectRewardedAdReady()) {
      ShowRewardedAdsDirect();
    } else if (DeviceCapabilityManager::IsLowEndDevice(rt())) {
      // The low-end tier stops here without asking mediation, in line with AllowMediationSdk,
      // which is false for that same tier.
      RewardedRequestEnded();
      FireEvent("rewarded_no_fill");
    } else if (mediationReady()) {
      ShowMediationRewarded();
    } else {
      RewardedRequestEnded();  // neither source has an ad: the caller gets its play back
    }
    SetAdBreak(false);
    co_return;
  }
  if (mediationReady()) {
    ShowMediationRewarded();
    Track("rewarded_ad_opportunity");
    SetAdBreak(false);
    co_return;
  }
  SetAdBreak(false);
  if (!Online()) {
    RewardedRequestEnded();  // no ad without the network: the caller gets its play back
    co_return;
  }
  RequestRewardedVideo();
  SetAdBreak(true);
  co_await WaitForSecondsRealtime(2.0);
  // adsEnabled is read after the wait, so ads switched off in the meantime end the request instead
  // of showing.
  if (adsEnabled && isDirectRewardedAdReady()) {
    ShowDirectRewardAds();
  } else {
    RewardedRequestEnded();
    FireEvent("rewarded_no_fill");
  }
  SetAdBreak(false);
}

void AdManagerMediation::ShowMediationRewarded() {
  SetAdBreak(false);
  backgroundFromAd = true;
  // Set before ShowAd so that an event raised during the call already counts as this request's.
  // The mediation handlers neither reward nor end a request while this flag is false.
  rewardedOnScreen_ = true;
  Mediation().ShowAd(kRewarded, Rewarded_ID);
  isInInterstitial = true;
  LoadRewardedAd_Mediation();
  FireEvent("rewarded_mediation_filled");
}

// Both early exits must end the request, because the sequence that called this method leaves the
// outcome to it.
void AdManagerMediation::ShowRewardedAdsDirect() {
  if (!adsEnabled || !Online()) {
    RewardedRequestEnded();
    return;
  }
  RequestRewardedVideo();
  StartCoroutine(DirectRewardedShowSequence());
}

Co AdManagerMediation::DirectRewardedShowSequence() {
  SetAdBreak(true);
  co_await WaitForSecondsRealtime(2.0);
  ShowDirectRewardAds();
  co_await WaitForSecondsRealtime(0.05);
  SetAdBreak(false);
}

// Readiness is tested again here because a wait may lie between the caller's check and this call,
// and an ad can stop being showable in that time.
void AdManagerMediation::ShowDirectRewardAds() {
  if (!adsEnabled || !isDirectRewardedAdReady()) {
    RewardedRequestEnded();
    return;
  }
  isInInterstitial = true;
  backgroundFromAd = true;
  rewardedOnScreen_ = true;
  // The callback holds a Ref, so a reward that arrives after the manager is gone finds null and
  // does nothing. The request itself is ended later by the ad's closed or failed event.
  DirectRewardVideo->Show([self = Ref<AdManagerMediation>(this)](const direct::Reward& reward) {
    AdManagerMediation* s = self.get();
    if (!s) return;
    s->rt().log().Info("Rewarded ad granted a reward: " + Amount(reward.Amount) + " " + reward.Type);
    s->isInInterstitial = false;
    s->RewardEarned();
  });
  FireEvent("rewarded_direct_filled");
}

// Pays out only while a request is pending, so a reward arriving after RewardedRequestEnded is
// ignored. It leaves rewardedPending_ set: the request lasts until the ad closes.
void AdManagerMediation::RewardEarned() {
  if (!rewardedPending_ || rewardGiven_) return;  // one reward per request
  rewardGiven_ = true;
  // The action is moved out before it runs, so the member is already empty and the action may
  // store a new one without destroying itself.
  if (auto reward = std::exchange(OnAdCompleted, {})) reward();
}

// The single way a request finishes, with or without a reward. The pending check makes repeated
// calls harmless: a second end event finds the flag cleared and cannot run the failure action
// twice.
void AdManagerMediation::RewardedRequestEnded() {
  if (!rewardedPending_) return;
  rewardedPending_ = false;
  rewardedOnScreen_ = false;
  OnAdCompleted = {};
  // The state is cleared and the action taken out before it runs, so a failure action that calls
  // ShowRewardedAds starts a fresh request, and nothing here overwrites it afterwards.
  auto fail = std::exchange(RewardedFail, {});
  SetTimeScaleOne();
  if (!rewardGiven_ && fail) fail();
}

std::string AdManagerMediation::adOnScreen() const {
  const ads::ScreenAd* ad = rt().Get<ServiceHub>().adScreen().Current();
  return ad ? ad->format : std::string();
}

std::string AdManagerMediation::adOnScreenSdk() const {
  const ads::ScreenAd* ad = rt().Get<ServiceHub>().adScreen().Current();
  return ad ? ad->sdk : std::string();
}

// Returns false for an action name that does not parse, and the screen is then not touched.
bool AdManagerMediation::StandInAd(const std::string& action) {
  const auto a = ads::ScreenActionFromName(action);
  return a && rt().Get<ServiceHub>().adScreen().Act(*a);
}

bool AdManagerMediation::IsRewardedAdReady() {
  if (isMediationSdkInitialized && Mediation().IsAdReady(kRewarded, Rewarded_ID)) return true;
  return isDirectRewardedAdReady();
}

// DirectRewardVideo is null until a first load succeeds, so the pointer is tested before the ad is
// asked.
bool AdManagerMediation::isDirectRewardedAdReady() const { return DirectRewardVideo && DirectRewardVideo->CanShowAd(); }

// --- mediation loading ---

void AdManagerMediation::InitializeRewardedAds() {
  // Mediation must be enabled, allowed for the device tier and already initialized; a call made
  // too early does nothing and has to be repeated.
  if (!Mediation_Ad_Enable || !DeviceCapabilityManager::AllowMediationSdk(rt()) || !isMediationSdkInitialized) return;
  // Later calls skip the binding and only load; binding twice would handle each event twice.
  if (!mediationRewardedCallbacksBound) {
    mediationRewardedCallbacksBound = true;
    mediation::AdEvents& ev = Mediation().Events(kRewarded);
    // Each subscription leaves its undo step in unsubscribe_. The step refers to the signal by
    // reference, so the SDK's event object must still exist when it runs.
    auto hold = [this](auto& signal, auto handler) {
      const int token = signal.Subscribe(handler);
      unsubscribe_.push_back([&signal, token] { signal.Unsubscribe(token); });
    };
    hold(ev.OnAdLoaded, Guard(&AdManagerMediation::OnMediationRewardedLoaded));
    hold(ev.OnAdLoadFailed, Guard(&AdManagerMediation::OnMediationRewardedLoadFailed));
    hold(ev.OnAdDisplayed, Guard(&AdManagerMediation::OnMediationRewardedDisplayed));
    hold(ev.OnAdDisplayFailed, Guard(&AdManagerMediation::OnMediationRewardedDisplayFailed));
    hold(ev.OnAdClicked, Guard(&AdManagerMediation::OnMediationRewardedClicked));
    hold(ev.OnAdHidden, Guard(&AdManagerMediation::OnMediationRewardedHidden));
    hold(ev.OnAdReceivedReward, Guard(&AdManagerMediation::OnMediationRewardedReward));
    hold(ev.OnAdRevenuePaid, Guard(&AdManagerMediation::OnMediationRewardedRevenue));
  }
  LoadRewardedAd_Mediation();
}

void AdManagerMediation::LoadRewardedAd_Mediation() {
  if (isMediationSdkInitialized) Mediation().LoadAd(kRewarded, Rewarded_ID);
}

void AdManagerMediation::OnMediationRewardedLoaded(const std::string&, const mediation::AdInfo&) { retryAttempt1 = 0; }

// A failed load does not end a pending request; the sequence tests readiness for itself.
void AdManagerMediation::OnMediationRewardedLoadFailed(const std::string&, const mediation::ErrorInfo& e) {
  isInInterstitial = false;
  ++retryAttempt1;
  backgroundFromAd = false;
  rt().log().Info("Rewarded ad failed to load: " + e.Message);
  // The delay doubles with each failure in a row: 2, 4, 8 and so on up to 64 at the sixth, where
  // the exponent is capped. A successful load sets the count back to 0.
  Schedule(&AdManagerMediation::LoadRewardedAd_Mediation, std::pow(2.0, std::min(6, retryAttempt1)));
}

void AdManagerMediation::OnMediationRewardedDisplayed(const std::string&, const mediation::AdInfo&) { Track("ad_view"); }

void AdManagerMediation::OnMediationRewardedDisplayFailed(const std::string& unit, const mediation::ErrorInfo&,
                                                          const mediation::AdInfo&) {
  isInInterstitial = false;
  LoadRewardedAd_Mediation();
  SetTimeScaleOne();
  backgroundFromAd = false;
  // Another component can show an ad of this same unit, so the unit alone does not prove the event
  // is ours; rewardedOnScreen_ does. Without it, such an ad failing during the 5 s wait would end
  // the waiting request.
  if (unit == Rewarded_ID && rewardedOnScreen_) RewardedRequestEnded();
}

void AdManagerMediation::OnMediationRewardedClicked(const std::string&, const mediation::AdInfo&) { Track("ad_clicked"); }

// Closing ends the request. If the reward event came first, rewardGiven_ is set and the failure
// action is skipped; if not, the caller's failure action runs.
void AdManagerMediation::OnMediationRewardedHidden(const std::string& unit, const mediation::AdInfo&) {
  isInInterstitial = false;
  backgroundFromAd = false;
  LoadRewardedAd_Mediation();
  SetTimeScaleOne();
  if (unit == Rewarded_ID && rewardedOnScreen_) RewardedRequestEnded();
}

void AdManagerMediation::OnMediationRewardedReward(const std::string& unit, const mediation::Reward&, const mediation::AdInfo&) {
  // Rewards only an ad that this manager put on screen for its own request.
  if (unit != Rewarded_ID || !rewardedOnScreen_) return;
  RewardEarned();
  rt().log().Info("REWARD GIVEN!");
  isInInterstitial = false;
}

void AdManagerMediation::OnMediationRewardedRevenue(const std::string& unit, const mediation::AdInfo& info) {
  if (unit != Rewarded_ID) return;
  OnMyAdRevenuePaidInsightEvent(unit, info, kAdTypeRewarded);
  OnMyAdRevenuePaidEvent(unit, info);
}

// --- direct loading ---

void AdManagerMediation::RequestRewardedVideo() {
  if (!Mediation_Ad_Enable || !adsEnabled || !isDirectInitialized) return;
  // A loaded ad is kept until it can no longer be shown, so repeated requests do not replace it.
  if (isDirectRewardedAdReady()) return;
  Direct().Load(direct::AdFormat::Rewarded, directRewadedAdId,
                [self = Ref<AdManagerMediation>(this)](std::shared_ptr<direct::FullScreenAd> ad, const direct::AdError* e) {
                  if (AdManagerMediation* s = self.get()) s->OnDirectRewardedLoaded(std::move(ad), e);
                });
}

void AdManagerMediation::OnDirectRewardedLoaded(std::shared_ptr<direct::FullScreenAd> ad, const direct::AdError* error) {
  Runtime& r = rt();
  // A failed load ends no request by itself: the rewarded sequence finds no ad when it looks.
  if (error) {
    r.log().Info("Rewarded ad failed to load an ad with error : " + error->Message);
    return;
  }
  if (!ad) {
    r.log().Info("Unexpected error: Rewarded load event fired with null ad and null error.");
    return;
  }
  r.log().Info("Rewarded ad loaded with response : " + ad->ResponseInfo());
  // Holding the pointer keeps the ad alive until the next successful load replaces it.
  DirectRewardVideo = ad;
  // The handlers capture the manager's Ref and a copy of the unit id, not the ad: a shared pointer
  // to the ad inside its own signals would keep it alive forever.
  const Ref<AdManagerMediation> self(this);
  const std::string unit = ad->AdUnitId();
  ad->OnAdPaid.Subscribe([self, unit](const direct::AdValue& v) {
    if (AdManagerMediation* s = self.get()) {
      s->rt().log().Info("Rewarded ad paid " + std::to_string(v.Value) + " " + v.CurrencyCode + ".");
      s->OnMyAdRevenuePaidInsightEventDirect(unit, v, kAdTypeRewarded);
    }
  });
  ad->OnAdImpressionRecorded.Subscribe([self] {
    if (self) self->rt().log().Info("Rewarded ad recorded an impression.");
  });
  ad->OnAdClicked.Subscribe([self] {
    if (self) self->rt().log().Info("Rewarded ad was clicked.");
  });
  ad->OnAdFullScreenContentOpened.Subscribe([self] {
    if (self) self->rt().log().Info("Rewarded ad full screen content opened.");
  });
  ad->OnAdFullScreenContentClosed.Subscribe([self] {
    if (AdManagerMediation* s = self.get()) {
      s->rt().log().Info("Rewarded ad full screen content closed.");
      s->isInInterstitial = false;
      s->backgroundFromAd = false;
      // Ends the request with or without a reward; RewardedRequestEnded decides from rewardGiven_
      // whether the failure action runs.
      if (s->rewardedOnScreen_) s->RewardedRequestEnded();
    }
  });
  ad->OnAdFullScreenContentFailed.Subscribe([self](const direct::AdError& e) {
    if (AdManagerMediation* s = self.get()) {
      s->rt().log().Error("Rewarded ad failed to open full screen content with error : " + e.Message);
      s->isInInterstitial = false;
      s->backgroundFromAd = false;
      if (s->rewardedOnScreen_) s->RewardedRequestEnded();
    }
  });
}

}  // namespace dovra
