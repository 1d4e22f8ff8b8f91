// Interstitials: the level-gap policy, the show sequence with its direct-first and fallback
// rules, the loading and retries of both SDKs' interstitials, and the cooldown gate.
#include <algorithm>
#include <cmath>

#include "engine/prefs/pref_store.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/game_object.h"
#include "game/ads/ad_manager_mediation.h"
#include "game/device/device_capability_manager.h"
#include "game/services/cloud_initializer.h"
#include "sdk/service_hub.h"

namespace dovra {

namespace {
// Decides when an interstitial is due, picks the SDK that shows it and keeps the next one loading.
// Requests from the level policy and the cooldown gate meet in ShowInterstitial, which starts a
// coroutine that checks both SDKs and shows one ad or reports a no-fill. Two flags link the show
// methods to the SDK callbacks: isInInterstitial blocks a second direct show, and backgroundFromAd
// stops the app-open ad when the player comes back from an interstitial. The callbacks clear them
// and request the next ad. Failed loads are retried with growing delays, counted separately for
// each SDK.
constexpr auto kInter = mediation::AdFormat::Interstitial;
// 2, 4, 8, 16, 32, 64, 64 ... seconds after the 1st, 2nd, ... failure in a row.
double MediationRetryDelay(int attempt) { return std::pow(2.0, std::min(6, attempt)); }
}  // namespace

void AdManagerMediation::AdShowOnLevelJump(int IsShowAd) {
  ++levelJumpRequests;
  lastLevelJumpValue = IsShowAd;
  // Refreshed on each call; without a CloudInitializer the last known gap stays in use.
  if (CloudInitializer* ci = CloudInitializer::instance(rt())) LevelGabAd = CloudInitializer::TruncateToInt(ci->LevelGabAd);
  // Any value but 1 bypasses the gap: the ad is requested at once and ShowAdsCount is left alone.
  if (IsShowAd != 1) {
    ShowInterstitial();
    return;
  }
  ++ShowAdsCount;
  // With a gap of 3, the first two calls just count and the third shows an ad and starts again
  // from 0. A gap of 1 or less requests one on every call.
  if (ShowAdsCount >= LevelGabAd) {
    ShowAdsCount = 0;
    ShowInterstitial();
    rt().log().Info("ShowAds");
  }
}

void AdManagerMediation::ShowInterstitial() {
  ++interstitialRequests;
  // The direct-first choice is fixed here, at the request; readiness is checked later, inside the
  // coroutine.
  StartCoroutine(InterstitialSequence(IsDirectFirstSafe()));
}

Co AdManagerMediation::InterstitialSequence(bool directFirst) {
  rt().log().Info("Code#001 Interstitial Called");
  // A mid-level ad is announced: the panel, if there is one, is switched on for three seconds
  // before the ad.
  if (isMidLevelInterstitalAd) {
    if (midLevelAdPanel) midLevelAdPanel->SetActive(true);
    co_await WaitForSecondsRealtime(3.0);
  }
  co_await WaitForSecondsRealtime(0.0);
  // Read after the waits and kept in locals, so the branches below all decide on the same
  // snapshot.
  const bool rd = IsDirectInterstitialReady();
  const bool rm = isMediationSdkInitialized && Mediation().IsAdReady(kInter, Interstitial_ID);
  const bool busy = isInInterstitial, low = isLowRamDevice;
  // Direct first: the direct ad if ready, then mediation, except that a low-memory device stops at
  // a no-fill. If an ad is already pending, nothing is shown and no event is sent.
  if (directFirst) {
    if (rd) {
      if (!busy) ShowDirectInterstitial();
    } else if (low) {
      InterstitialNoFill();
    } else if (rm) {
      if (!busy) ShowMediationInterstitial(true);
    } else {
      InterstitialNoFill();
    }
  } else {
    // Mediation first: a low-memory device skips it and goes to the direct ad even when a
    // mediation ad is ready.
    if (!low && rm) {
      ShowMediationInterstitial(false);
      rt().log().Info("Code#001 mediation_filled");
    } else if (rd) {
      if (!busy) ShowDirectInterstitial();
    } else {
      InterstitialNoFill();
    }
  }
  // Runs after every branch, so the ad break also ends when no ad was shown.
  SetAdBreak(false);
}

void AdManagerMediation::ShowDirectInterstitial() {
  if (!adsEnabled || !IsDirectInterstitialReady()) return;
  if (isMidLevelInterstitalAd) {
    // Listeners run here while isMidLevelInterstitalAd is still true; ShowMediationInterstitial
    // clears it before it invokes them.
    OnMidLevelAdPlayed.Invoke();
    isMidLevelInterstitalAd = false;
  }
  isInInterstitial = true;
  // Set before Show(), because the ad itself can send the app to the background and back, and
  // OnAppStateChanged reads this flag.
  backgroundFromAd = true;
  interstitial->Show();
  FireEvent("interstitial_direct_filled");
  rt().log().Info("Code#001 interstitial_direct_filled");
}

// The direct-first path passes true, which makes later requests see an ad in progress; the
// mediation-first path passes false.
void AdManagerMediation::ShowMediationInterstitial(bool markInInterstitial) {
  if (isMidLevelInterstitalAd) {
    isMidLevelInterstitalAd = false;
    OnMidLevelAdPlayed.Invoke();
  }
  backgroundFromAd = true;
  if (markInInterstitial) isInInterstitial = true;
  Mediation().ShowAd(kInter, Interstitial_ID);
}

void AdManagerMediation::InterstitialNoFill() {
  // An ad already under way is not a lack of fill, so no event is sent.
  if (isInInterstitial) return;
  FireEvent("interstitial_no_fill");
  rt().log().Info("Code#001 interstitial_no_fill");
}

bool AdManagerMediation::IsInterstitalReady() {
  if (isMediationSdkInitialized && Mediation().IsAdReady(kInter, Interstitial_ID)) return true;
  return IsDirectInterstitialReady();
}

bool AdManagerMediation::IsDirectInterstitialReady() const { return interstitial && interstitial->CanShowAd(); }

// --- mediation loading ---

void AdManagerMediation::InitializeInterstitialAds() {
  if (!Mediation_Ad_Enable || !DeviceCapabilityManager::AllowMediationSdk(rt()) || !isMediationSdkInitialized) return;
  // ResumeInitializeInterstitialAds reads this flag too: once it is set, revenue from the resume
  // unit is forwarded by the handler bound here.
  if (!mediationInterstitialCallbacksBound) {
    mediationInterstitialCallbacksBound = true;
    mediation::MediationSdk& m = Mediation();
    mediation::AdEvents& ev = m.Events(kInter);
    auto hold = [this](auto& signal, auto handler) {
      const int token = signal.Subscribe(handler);
      unsubscribe_.push_back([&signal, token] { signal.Unsubscribe(token); });
    };
    // Captures this as well as the Ref; the Ref is tested first, so this is used only while the
    // component exists.
    hold(ev.OnAdLoaded, [this, self = Ref<AdManagerMediation>(this)](const std::string& unit, const mediation::AdInfo&) {
      if (self) rt().log().Info("Interstitial loaded: " + unit);
    });
    hold(ev.OnAdLoadFailed, Guard(&AdManagerMediation::OnMediationInterstitialLoadFailed));
    hold(ev.OnAdDisplayed, Guard(&AdManagerMediation::OnMediationInterstitialDisplayed));
    hold(ev.OnAdDisplayFailed, Guard(&AdManagerMediation::OnMediationInterstitialDisplayFailed));
    hold(ev.OnAdClicked, Guard(&AdManagerMediation::OnMediationInterstitialClicked));
    hold(ev.OnAdHidden, Guard(&AdManagerMediation::OnMediationInterstitialHidden));
    hold(ev.OnAdRevenuePaid, Guard(&AdManagerMediation::OnMediationInterstitialRevenue));
  }
  LoadInterstitial();
}

void AdManagerMediation::LoadInterstitial() {
  if (isMediationSdkInitialized) Mediation().LoadAd(kInter, Interstitial_ID);
}

void AdManagerMediation::OnMediationInterstitialLoadFailed(const std::string& unit, const mediation::ErrorInfo& e) {
  ++retryAttempt;
  const double delay = MediationRetryDelay(retryAttempt);
  // Only the regular unit is rescheduled here. The resume unit has its own reload in
  // ResumeInitializeInterstitialAds.
  if (unit == Interstitial_ID) {
    rt().log().Info("Regular interstitial failed: " + e.Message);
    Schedule(&AdManagerMediation::LoadInterstitial, delay);
  } else if (unit == ResumeInterstitial_ID) {
    rt().log().Info("Resume interstitial failed: " + e.Message);
  }
  backgroundFromAd = false;
}

void AdManagerMediation::OnMediationInterstitialDisplayed(const std::string& unit, const mediation::AdInfo&) {
  if (unit == ResumeInterstitial_ID) rt().log().Info("Resume ad displayed");
  Track("ad_view");
}

void AdManagerMediation::OnMediationInterstitialDisplayFailed(const std::string& unit, const mediation::ErrorInfo&,
                                                              const mediation::AdInfo&) {
  // The flag belongs to the regular unit, so a failed resume ad must not clear it. A replacement
  // is requested in either case.
  if (unit == Interstitial_ID) isInInterstitial = false;
  backgroundFromAd = false;
  LoadInterstitial();
}

void AdManagerMediation::OnMediationInterstitialClicked(const std::string&, const mediation::AdInfo&) { Track("ad_clicked"); }

void AdManagerMediation::OnMediationInterstitialHidden(const std::string& unit, const mediation::AdInfo&) {
  if (unit == Interstitial_ID) {
    isInInterstitial = false;
    rt().log().Info("Regular interstitial closed");
    LoadInterstitial();
  } else if (unit == ResumeInterstitial_ID) {
    rt().log().Info("Resume interstitial closed");
  }
  backgroundFromAd = false;
}

// Does not filter by unit, so it reports the regular and the resume interstitial alike.
void AdManagerMediation::OnMediationInterstitialRevenue(const std::string& unit, const mediation::AdInfo& info) {
  OnMyAdRevenuePaidInsightEvent(unit, info, kAdTypeInterstitial);
  OnMyAdRevenuePaidEvent(unit, info);
}

void AdManagerMediation::LoadInterstitialRewardedAdsForTheFirstTime_MEDIATION() {
  if (!isMediationSdkInitialized) return;
  LoadInterstitial();
  LoadRewardedAd_Mediation();
}

void AdManagerMediation::LoadInterstitialRewardedAdsForTheFirstTime_Direct() { RequestInterstitial(); }

// --- direct loading ---

void AdManagerMediation::RequestInterstitial() {
  if (!Mediation_Ad_Enable || !adsEnabled || !isDirectInitialized) return;
  // An ad that is still showable is kept, which makes repeated calls harmless.
  if (IsDirectInterstitialReady()) return;
  Direct().Load(direct::AdFormat::Interstitial, directIntertestialID,
                [self = Ref<AdManagerMediation>(this)](std::shared_ptr<direct::FullScreenAd> ad, const direct::AdError* e) {
                  if (AdManagerMediation* s = self.get()) s->OnDirectInterstitialLoaded(std::move(ad), e);
                });
}

// An error and a null ad are handled alike: both go to the delayed retry, and the ad held so far
// is left in place.
void AdManagerMediation::OnDirectInterstitialLoaded(std::shared_ptr<direct::FullScreenAd> ad, const direct::AdError* error) {
  Runtime& r = rt();
  if (error) {
    r.log().Info("Interstitial failed to load: " + error->Message);
    StartCoroutine(RetryLoadInterstitial());
    return;
  }
  if (!ad) {
    r.log().Info("Interstitial is null.");
    StartCoroutine(RetryLoadInterstitial());
    return;
  }
  // A success restores the full number of retries for the next run of failures.
  retryAttempted = 0;
  r.log().Info("Interstitial loaded successfully.");
  interstitial = ad;
  const Ref<AdManagerMediation> self(this);
  const std::string unit = ad->AdUnitId();
  ad->OnAdPaid.Subscribe([self, unit](const direct::AdValue& v) {
    if (AdManagerMediation* s = self.get()) {
      s->rt().log().Info("Interstitial ad paid " + std::to_string(v.Value) + " " + v.CurrencyCode + ".");
      s->OnMyAdRevenuePaidInsightEventDirect(unit, v, kAdTypeInterstitial);
    }
  });
  ad->OnAdImpressionRecorded.Subscribe([self] {
    if (self) self->rt().log().Info("Interstitial ad recorded an impression.");
  });
  ad->OnAdClicked.Subscribe([self] {
    if (self) self->rt().log().Info("Interstitial ad was clicked.");
  });
  ad->OnAdFullScreenContentOpened.Subscribe([self] {
    // For direct ads the flag spans the gap between Show() and the ad opening; backgroundFromAd
    // covers the time until it closes.
    if (AdManagerMediation* s = self.get()) s->isInInterstitial = false;
  });
  ad->OnAdFullScreenContentClosed.Subscribe([self] {
    if (AdManagerMediation* s = self.get()) {
      s->rt().log().Info("Interstitial ad full screen content closed.");
      s->RequestInterstitial();
      s->backgroundFromAd = false;
    }
  });
  ad->OnAdFullScreenContentFailed.Subscribe([self](const direct::AdError& e) {
    if (AdManagerMediation* s = self.get()) {
      s->rt().log().Error("Interstitial ad failed to open full screen content with error : " + e.Message);
      s->backgroundFromAd = false;
      // The ad never opened, so nothing else clears the flag, and this ad object is spent.
      s->isInInterstitial = false;
      s->RequestInterstitial();
    }
  });
}

Co AdManagerMediation::RetryLoadInterstitial() {
  // After maxRetryAttempts failures in a row the chain ends, until some other call to
  // RequestInterstitial loads an ad.
  if (retryAttempted >= maxRetryAttempts) {
    rt().log().Info("Max retry attempts reached.");
    co_return;
  }
  ++retryAttempted;
  // The counter is raised first, so the waits are 2, 4, 8 seconds and so on. Another failure leads
  // back into this coroutine through OnDirectInterstitialLoaded.
  const double delay = std::pow(2.0, retryAttempted);
  rt().log().Info("Retrying Interstitial in " + std::to_string(static_cast<int>(delay)) + " seconds...");
  co_await WaitForSeconds(delay);
  RequestInterstitial();
}

// --- cooldown gate ---

Co AdManagerMediation::ShowInterstitialAds() {
  Runtime& r = rt();
  if (!Online()) co_return;
  // A missing preference reads as 0 and counts as a first-time user, who has to wait for
  // First_Time_User before the normal interval applies.
  if (IsUsingCoolDownTimer && timer < First_Time_User && r.prefs().GetInt("FirstTimeUser", 0) == 0) {
    r.log().Info("Ad is on First Time User. Please wait.");
    co_return;
  }
  // With an interval of 30, a timer at 20 is refused and one at exactly 30 passes. Both gates are
  // off when IsUsingCoolDownTimer is false.
  if (IsUsingCoolDownTimer && timer < minAdInterval) {
    r.log().Info("Ad is on cooldown. Please wait.");
    co_return;
  }
  ShowInterstitial();
  // The cooldown restarts with the request, even if the sequence then finds no ad to show.
  timer = 0.0f;
  Time_Active = true;
}

// Restarts the cooldown without requesting an ad.
void AdManagerMediation::ResetTime() {
  timer = 0.0f;
  Time_Active = true;
}

}  // namespace dovra
