/*
 * Keeps a mediation rewarded ad loaded and shows it on demand, independently of the ad manager's
 * own requests. Start subscribes to the SDK's rewarded events and asks for the first load;
 * failure, close and display-failure events then lead to the next one. The unit id is read from
 * the ad manager at each use, so without a manager nothing is loaded or shown.
 */
#include "game/ads/mediation_reward_event.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/runtime.h"
#include "game/ads/ad_manager_mediation.h"
#include "sdk/service_hub.h"

namespace dovra {

namespace {
constexpr auto kRewarded = mediation::AdFormat::Rewarded;

// Points into the ad manager's own string, so it is valid only while that manager lives; callers
// use it at once and do not store it.
const std::string* Unit(Runtime& rt) {
  AdManagerMediation* ads = AdManagerMediation::Instance(rt);
  return ads ? &ads->Rewarded_ID : nullptr;
}
}  // namespace

MediationRewardEvent* MediationRewardEvent::instance(Runtime& rt) { return rt.GetStatics<Statics>().instance.get(); }

void MediationRewardEvent::Awake() { rt().GetStatics<Statics>().instance = this; }

void MediationRewardEvent::Start() {
  mediation::AdEvents& ev = rt().Get<ServiceHub>().mediationAds().Events(kRewarded);
  // The handlers capture a Ref and do nothing once the component is gone.
  const Ref<MediationRewardEvent> self(this);
  auto hold = [this](auto& signal, auto handler) {
    const int token = signal.Subscribe(handler);
    // The undo step keeps a reference to the signal, which must outlive this component.
    unsubscribe_.push_back([&signal, token] { signal.Unsubscribe(token); });
  };
  hold(ev.OnAdLoaded, [self](const std::string&, const mediation::AdInfo&) {
    if (MediationRewardEvent* s = self.get()) s->retryAttempt1 = 0;
  });
  hold(ev.OnAdLoadFailed, [self](const std::string&, const mediation::ErrorInfo&) {
    if (MediationRewardEvent* s = self.get()) {
      ++s->retryAttempt1;
      // The exponent stops at 6, so the seventh failure in a row waits 64 s like the sixth,
      // although the counter goes on rising.
      s->Schedule(&MediationRewardEvent::LoadRewardedAd, std::pow(2.0, std::min(6, s->retryAttempt1)));
    }
  });
  hold(ev.OnAdDisplayFailed, [self](const std::string&, const mediation::ErrorInfo&, const mediation::AdInfo&) {
    if (MediationRewardEvent* s = self.get()) s->LoadRewardedAd();
  });
  hold(ev.OnAdHidden, [self](const std::string&, const mediation::AdInfo&) {
    if (MediationRewardEvent* s = self.get()) s->LoadRewardedAd();
  });
  hold(ev.OnAdReceivedReward, [self](const std::string& unit, const mediation::Reward& r, const mediation::AdInfo&) {
    if (MediationRewardEvent* s = self.get())
      s->rt().log().Info("Rewarded ad reward received: " + std::to_string(r.Amount) + " " + r.Label + " (" + unit + ")");
  });
  LoadRewardedAd();
}

// Runs the undo steps stored by Start, then clears them so that none can run twice.
void MediationRewardEvent::OnDestroy() {
  for (auto& off : unsubscribe_) off();
  unsubscribe_.clear();
}

void MediationRewardEvent::LoadRewardedAd() {
  if (const std::string* unit = Unit(rt())) rt().Get<ServiceHub>().mediationAds().LoadAd(kRewarded, *unit);
}

void MediationRewardEvent::ShowRewardedAds() {
  const std::string* unit = Unit(rt());
  mediation::MediationSdk& m = rt().Get<ServiceHub>().mediationAds();
  // Without a ready ad the call does nothing and the caller is not told.
  if (!unit || !m.IsAdReady(kRewarded, *unit)) return;
  m.ShowAd(kRewarded, *unit);
  LoadRewardedAd();
}

Co MediationRewardEvent::ShowRewardWithBreak() {
  co_await WaitForSeconds(5.0);
  ShowRewardedAds();
}

}  // namespace dovra
