// App-open ads (at the splash and on every return to the foreground), the foreground and
// background handler with its hand-over to the main thread, the loading of both SDKs'
// app-open ads, and the resume interstitial.
#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "engine/runtime/runtime.h"
#include "engine/scene/game_object.h"
#include "game/ads/ad_manager_mediation.h"
#include "game/ads/app_state_mailbox.h"
#include "game/services/cloud_initializer.h"
#include "sdk/service_hub.h"

namespace dovra {

namespace {
// Routes foreground and background reports to the app-open ad decision and loads the ads it needs.
// A report is posted to a mailbox on the platform's thread, drained by HandlePostedAppStates, and
// on foreground ends in ShowAdIfReady, which picks a source by the remote value RC_AppOpen. The
// flag isAppOpenAdShowing is shared by both SDKs: it is set when an ad is shown and cleared by the
// closed, hidden or failed callbacks, and while it is set ShowAdIfReady shows nothing more. The
// resume interstitial is a separate path with its own ad object and does not touch that flag.
constexpr auto kAppOpen = mediation::AdFormat::AppOpen;
constexpr auto kInter = mediation::AdFormat::Interstitial;
}  // namespace

// --- the foreground/background notification ---

void AdManagerMediation::SubscribeAppState() {
  // A second call would replace the mailbox and add another subscription, so each state would be
  // posted more than once.
  if (hasSubscribedAppStateEvents) return;
  appStates_ = std::make_shared<AppStateMailbox>();
  // The handler below copies the shared_ptr to the mailbox and not the manager, so a late report
  // still has a live mailbox to write to.
  direct::DirectSdk& d = Direct();
  // Runs on whatever thread the platform reports on: it touches nothing but the mailbox.
  const int token = d.OnAppStateChanged.Subscribe([box = appStates_](direct::AppState s) { box->Post(s); });
  // The SDK is captured by reference, so it must still exist when the unsubscribe_ entries are
  // run.
  unsubscribe_.push_back([&d, token] { d.OnAppStateChanged.Unsubscribe(token); });
  hasSubscribedAppStateEvents = true;
}

// Main-thread half of the hand-over: the calls below reach the scene, the log and the SDKs, which
// the platform's thread must not do. A null mailbox means SubscribeAppState has not run yet, and
// there is nothing to drain.
void AdManagerMediation::HandlePostedAppStates() {
  if (!appStates_) return;
  for (const direct::AppState s : appStates_->Take()) OnAppStateChanged(s);
}

void AdManagerMediation::OnAppStateChanged(direct::AppState state) {
  Runtime& r = rt();
  if (state == direct::AppState::Foreground) {
    // The interstitial paths set backgroundFromAd before they show an ad and clear it when the ad
    // closes or fails. A foreground report in between comes from that ad and not from a returning
    // player, so no app-open ad is stacked on it.
    if (backgroundFromAd)
      r.log().Info("Dovra  : App moved to foreground from ad, not showing another ad.");
    else
      ShowAdIfReady();
  } else {
    r.log().Info("Dovra  : App moved to background.");
  }
  // Reached for both states, so going to the background ends an ad break as well.
  SetAdBreak(false);
}

// --- showing ---

void AdManagerMediation::ShowDirectAppOpen(const char* line) {
  // Needs a non-null _appOpenAd; both callers test isDirectAppOpenReady() first.
  rt().log().Info(line);
  // Raised before Show() so that a request arriving before the opened callback is already turned
  // away. The closed and failed handlers from OnDirectAppOpenLoaded lower it again.
  isAppOpenAdShowing = true;
  _appOpenAd->Show();
}

void AdManagerMediation::ShowAdIfReady() {
  // Counts requests, not ads: the skipped ones below are included.
  ++appOpenRequests;
  Runtime& r = rt();
  CloudInitializer* ci = CloudInitializer::instance(r);
  if (!ci) {
    r.log().Warning("[AdManager] App Open skipped: Cloud is not ready.");
    return;
  }
  // Copied anew on each request, and before the early return, so a changed remote value takes
  // effect without a restart.
  RC_AppOpen = ci->RC_AppOpen;
  r.log().Info("Dovra : SHOW AD IF READY APP OPEN");
  if (isAppOpenAdShowing) return;
  // Gives OnMediationAppOpenLoadFailed its full number of reloads again.
  TryGain = 0;
  // 1 means the direct SDK alone, 2 means mediation with the direct ad as fallback, and any other
  // value shows nothing and reports a no-fill. For example, 2 on a low-memory device fails the
  // first test below and goes straight to the direct ad.
  if (RC_AppOpen == 1) {
    if (isDirectAppOpenReady())
      ShowDirectAppOpen("Dovra :Showing App open direct");
    else
      FireEvent("appopen_no_fill");
  } else if (RC_AppOpen == 2) {
    // The order matters: the readiness query is made only once the mediation SDK is initialized.
    if (!isLowRamDevice && isMediationSdkInitialized && Mediation().IsAdReady(kAppOpen, AppOpen_ID)) {
      r.log().Info("Dovra :Showing App open mediation");
      // Set ahead of the displayed callback, which sets it again; the hidden and display-failed
      // callbacks clear it.
      isAppOpenAdShowing = true;
      Mediation().ShowAd(kAppOpen, AppOpen_ID);
    } else if (isDirectAppOpenReady()) {
      SetTimeScaleOne();
      ShowDirectAppOpen("Dovra :Showing App open direct low end");
    } else {
      r.log().Info("[AdManager] App Open not ready.");
      FireEvent("appopen_no_fill");
    }
  } else {
    FireEvent("appopen_no_fill");
  }
  r.log().Info("Dovra :app open RC _ " + std::to_string(RC_AppOpen));
}

// A low-memory device takes the ShowAdIfReady route at once, with its remote switch and direct ad;
// other devices go through the delayed mediation sequence.
void AdManagerMediation::ShowAppOpen() {
  if (isLowRamDevice) {
    ShowAdIfReady();
    return;
  }
  StartCoroutine(ShowAppOpenSequence());
}

// Waits five seconds inside an ad break, then shows the mediation ad if it is loaded by that time.
// If it is not, a load is started for a later request and nothing is shown now. The break ends
// when the request has been made, not when the ad closes.
Co AdManagerMediation::ShowAppOpenSequence() {
  SetAdBreak(true);
  co_await WaitForSeconds(5.0);
  if (!isMediationSdkInitialized)
    rt().log().Warning("[AdManager] AppOpenLoading skipped - MediationSdk not initialized yet.");
  else if (Mediation().IsAdReady(kAppOpen, AppOpen_ID))
    Mediation().ShowAd(kAppOpen, AppOpen_ID);
  else
    Mediation().LoadAd(kAppOpen, AppOpen_ID);
  SetAdBreak(false);
}

void AdManagerMediation::ShowAppOpenMediation() {
  rt().log().Info("SHOW APP OPEN REQUESTED");
  if (isMediationSdkInitialized)
    Mediation().ShowAd(kAppOpen, AppOpen_ID);
  else
    rt().log().Warning("[AdManager] ShowAppOpenMediation skipped - MediationSdk not initialized yet.");
}

// --- the mediation app-open ad ---

void AdManagerMediation::InitializedEventAppopen() {
  rt().log().Info("Dovra : App open Init");
  if (!Mediation_Ad_Enable || !isMediationSdkInitialized) return;
  mediation::MediationSdk& m = Mediation();
  // Binding happens once, while the load at the end runs on every call that passes the checks
  // above. Without the flag a second call would report each impression and its revenue twice.
  if (!mediationAppOpenCallbacksBound_) {
    mediationAppOpenCallbacksBound_ = true;
    mediation::AdEvents& ev = m.Events(kAppOpen);
    // Subscribes and stores the matching unsubscribe in one step, so no handler is left without
    // its undo. The signal is captured by reference and has to outlive the unsubscribe_ entry.
    auto hold = [this](auto& signal, auto handler) {
      const int token = signal.Subscribe(handler);
      unsubscribe_.push_back([&signal, token] { signal.Unsubscribe(token); });
    };
    hold(ev.OnAdLoaded, Guard(&AdManagerMediation::OnMediationAppOpenLoaded));
    hold(ev.OnAdLoadFailed, Guard(&AdManagerMediation::OnMediationAppOpenLoadFailed));
    hold(ev.OnAdDisplayed, Guard(&AdManagerMediation::OnMediationAppOpenDisplayed));
    hold(ev.OnAdDisplayFailed, Guard(&AdManagerMediation::OnMediationAppOpenDisplayFailed));
    hold(ev.OnAdClicked, Guard(&AdManagerMediation::OnMediationAppOpenClicked));
    hold(ev.OnAdHidden, Guard(&AdManagerMediation::OnMediationAppOpenHidden));
    hold(ev.OnAdRevenuePaid, Guard(&AdManagerMediation::OnMediationAppOpenRevenue));
  }
  m.LoadAd(kAppOpen, AppOpen_ID);
}

// The interstitial handlers use the same retryAttempt for their backoff, so a loaded app-open ad
// also starts their delays again at 2 seconds.
void AdManagerMediation::OnMediationAppOpenLoaded(const std::string& unit, const mediation::AdInfo&) {
  if (unit == AppOpen_ID) {
    rt().log().Info("Dovra :appopen MediationSdk loaded");
    retryAttempt = 0;
  } else if (unit == DirectAppOpen_ID) {
    rt().log().Info("Dovra :appopen direct loaded");
    retryAttempt = 0;
  }
}

// Reloads at once, without a delay, at most twice: TryGain goes from 0 to 1 and from 1 to 2, and
// the third failure in a row stops here. ShowAdIfReady sets it back to 0.
void AdManagerMediation::OnMediationAppOpenLoadFailed(const std::string&, const mediation::ErrorInfo&) {
  if (TryGain > 1) return;
  ++TryGain;
  Mediation().LoadAd(kAppOpen, AppOpen_ID);
}

void AdManagerMediation::OnMediationAppOpenDisplayed(const std::string&, const mediation::AdInfo&) {
  rt().log().Info("App Open Ad Displayed");
  isAppOpenAdShowing = true;
  Track("ad_view");
}

// Lowers the flag that ShowAdIfReady raised; if it stayed up, later requests would return early.
void AdManagerMediation::OnMediationAppOpenDisplayFailed(const std::string&, const mediation::ErrorInfo&, const mediation::AdInfo&) {
  rt().log().Info("App Open Ad Failed to Display");
  isAppOpenAdShowing = false;
}

void AdManagerMediation::OnMediationAppOpenClicked(const std::string&, const mediation::AdInfo&) { Track("ad_clicked"); }

void AdManagerMediation::OnMediationAppOpenHidden(const std::string&, const mediation::AdInfo&) {
  rt().log().Info("App Open Ad Dismissed");
  isAppOpenAdShowing = false;
  // The shown ad is used up, so the next one is requested right away to be ready for the next
  // return to the app.
  Mediation().LoadAd(kAppOpen, AppOpen_ID);
}

// Revenue of other units on this format is ignored. A paid impression goes to both reporting
// methods.
void AdManagerMediation::OnMediationAppOpenRevenue(const std::string& unit, const mediation::AdInfo& info) {
  if (unit != AppOpen_ID) return;
  OnMyAdRevenuePaidInsightEvent(unit, info, kAdTypeAppOpen);
  OnMyAdRevenuePaidEvent(unit, info);
}

// --- the direct app-open ad ---

void AdManagerMediation::LoadAd() {
  // Drops the old ad before it asks for a new one, so _appOpenAd stays null until a load succeeds.
  // The callback holds a Ref and tests it on arrival, so a result that comes after the component
  // is gone is discarded.
  if (!isDirectInitialized || !adsEnabled) return;
  AppOpenDestroyAd();
  Direct().Load(direct::AdFormat::AppOpen, DirectAppOpen_ID,
                [self = Ref<AdManagerMediation>(this)](std::shared_ptr<direct::FullScreenAd> ad, const direct::AdError* e) {
                  if (AdManagerMediation* s = self.get()) s->OnDirectAppOpenLoaded(std::move(ad), e);
                });
}

// Gives Schedule a target for the delayed reload after an ad closes or fails to open.
void AdManagerMediation::DelayLoadDirectAppOpen() { LoadAd(); }

void AdManagerMediation::AppOpenDestroyAd() {
  if (!_appOpenAd) return;
  rt().log().Info("Destroying app open ad.");
  // Destroy() is called explicitly because reset() drops just this reference, and another holder
  // of the shared_ptr could keep the ad alive.
  _appOpenAd->Destroy();
  _appOpenAd.reset();
}

// Takes over a loaded ad and binds its handlers. An error or a null ad is logged and leaves
// _appOpenAd as it is; no retry is started from here.
void AdManagerMediation::OnDirectAppOpenLoaded(std::shared_ptr<direct::FullScreenAd> ad, const direct::AdError* error) {
  Runtime& r = rt();
  if (error) {
    r.log().Info("App open ad failed to load an ad with error : " + error->Message);
    return;
  }
  if (!ad) {
    r.log().Info("Unexpected error: App open ad load event fired with  null ad and null error.");
    return;
  }
  r.log().Info("App open ad loaded with response : " + ad->ResponseInfo());
  _appOpenAd = ad;
  const Ref<AdManagerMediation> self(this);
  // The unit id is copied so that the handlers need not capture the ad. An ad held by its own
  // handlers would form a shared_ptr cycle and not be freed.
  const std::string unit = ad->AdUnitId();
  ad->OnAdPaid.Subscribe([self, unit](const direct::AdValue& v) {
    if (AdManagerMediation* s = self.get()) {
      s->rt().log().Info("App open ad paid " + std::to_string(v.Value) + " " + v.CurrencyCode + ".");
      s->OnMyAdRevenuePaidInsightEventDirect(unit, v, kAdTypeAppOpen);
    }
  });
  ad->OnAdImpressionRecorded.Subscribe([self] {
    if (self) self->rt().log().Info("App open ad recorded an impression.");
  });
  ad->OnAdClicked.Subscribe([self] {
    if (self) self->rt().log().Info("App open ad was clicked.");
  });
  ad->OnAdFullScreenContentOpened.Subscribe([self] {
    if (AdManagerMediation* s = self.get()) s->isAppOpenAdShowing = true;
  });
  ad->OnAdFullScreenContentClosed.Subscribe([self] {
    if (AdManagerMediation* s = self.get()) {
      s->rt().log().Info("App open ad full screen content closed.");
      s->isAppOpenAdShowing = false;
      // LoadAd destroys the current ad, which is the one raising this event. The one-second delay
      // lets the callback return first.
      s->Schedule(&AdManagerMediation::DelayLoadDirectAppOpen, 1.0);
    }
  });
  ad->OnAdFullScreenContentFailed.Subscribe([self](const direct::AdError& e) {
    if (AdManagerMediation* s = self.get()) {
      s->rt().log().Error("App open ad failed to open full screen content with error : " + e.Message);
      s->isAppOpenAdShowing = false;
      // Delayed for the same reason as after a close: the reload destroys the ad that is reporting
      // the failure.
      s->Schedule(&AdManagerMediation::DelayLoadDirectAppOpen, 1.0);
    }
  });
}

// --- the resume interstitial ---

bool AdManagerMediation::isResumeInterstitialReady() {
  // Asks in the same order as ResumeSequence, so a true result here matches a source that the
  // sequence would try.
  if (isMediationSdkInitialized && Mediation().IsAdReady(kInter, ResumeInterstitial_ID)) return true;
  return isDirectResumeInterstitialReady();
}

void AdManagerMediation::ShowInterstitialResume() { StartCoroutine(ResumeSequence()); }

Co AdManagerMediation::ResumeSequence() {
  // Readiness is read after this wait, not at the moment ShowInterstitialResume was called.
  co_await WaitForSeconds(0.0);
  Runtime& r = rt();
  r.log().Error("ATTEMPTING RESUME INTERSTITIAL");
  if (isMediationSdkInitialized && Mediation().IsAdReady(kInter, ResumeInterstitial_ID)) {
    r.log().Info("Resume interstitial is being shown (Mediation)");
    r.log().Info("APP OPEN SHOWN!");
    Mediation().ShowAd(kInter, ResumeInterstitial_ID);
  } else {
    r.log().Info("Mediation resume interstitial not ready, trying Direct failover");
    ShowDirectInterstitialForResume();
  }
}

// The readiness test must come before Show(), since it stands between a missing ad and the
// dereference of resumeInterstitial.
void AdManagerMediation::ShowDirectInterstitialForResume() {
  Runtime& r = rt();
  if (!adsEnabled) {
    r.log().Info("Ads not enabled, skipping resume ad");
  } else if (!isDirectResumeInterstitialReady()) {
    r.log().Info("Resume interstitial not available - not showing any ad");
  } else {
    r.log().Info("Showing Direct resume interstitial as failover");
    resumeInterstitial->Show();
  }
}

void AdManagerMediation::RequestResumeInterstitial() {
  if (!Mediation_Ad_Enable || !adsEnabled) return;
  // Unlike LoadAd, this keeps the ad already held: resumeInterstitial is replaced only when the
  // new load succeeds.
  Direct().Load(direct::AdFormat::ResumeInterstitial, directResumeIntertestialID,
                [self = Ref<AdManagerMediation>(this)](std::shared_ptr<direct::FullScreenAd> ad, const direct::AdError* e) {
                  if (AdManagerMediation* s = self.get()) s->OnDirectResumeLoaded(std::move(ad), e);
                });
}

void AdManagerMediation::OnDirectResumeLoaded(std::shared_ptr<direct::FullScreenAd> ad, const direct::AdError* error) {
  Runtime& r = rt();
  if (error) {
    r.log().Info("Resume interstitial ad (Direct) failed to load with error: " + error->Message);
    return;
  }
  if (!ad) {
    r.log().Info("Unexpected error: Resume interstitial load event fired with null ad and null error.");
    return;
  }
  r.log().Info("Resume interstitial ad (Direct) loaded with response: " + ad->ResponseInfo());
  resumeInterstitial = ad;
  const Ref<AdManagerMediation> self(this);
  const std::string unit = ad->AdUnitId();
  // Builds handlers that log one fixed line. The text is kept as a bare pointer, so pass string
  // literals or something else that outlives the ad.
  auto line = [self](const char* text) {
    return [self, text] {
      if (self) self->rt().log().Info(text);
    };
  };
  // Reported under the interstitial ad type; there is no separate type for resume ads here.
  ad->OnAdPaid.Subscribe([self, unit](const direct::AdValue& v) {
    if (AdManagerMediation* s = self.get()) {
      s->rt().log().Info("Resume interstitial ad paid " + std::to_string(v.Value) + " " + v.CurrencyCode + ".");
      s->OnMyAdRevenuePaidInsightEventDirect(unit, v, kAdTypeInterstitial);
    }
  });
  ad->OnAdImpressionRecorded.Subscribe(line("Resume interstitial ad recorded an impression."));
  ad->OnAdClicked.Subscribe(line("Resume interstitial ad was clicked."));
  ad->OnAdFullScreenContentOpened.Subscribe(line("Resume interstitial ad full screen content opened."));
  ad->OnAdFullScreenContentClosed.Subscribe(line("Resume interstitial ad full screen content closed."));
  ad->OnAdFullScreenContentFailed.Subscribe([self](const direct::AdError& e) {
    if (self) self->rt().log().Error("Resume interstitial ad failed to open full screen content with error : " + e.Message);
  });
}

void AdManagerMediation::ResumeInitializeInterstitialAds() {
  rt().log().Error("Resume Interstitial");
  if (resumeCallbacksBound_) return;  // one set of handlers, however often it is asked
  resumeCallbacksBound_ = true;
  // Events come per format and not per unit, so these handlers also see the ordinary interstitial.
  // Where the unit matters, it has to be compared.
  mediation::AdEvents& ev = Mediation().Events(kInter);
  auto hold = [this](auto& signal, auto handler) {
    const int token = signal.Subscribe(handler);
    unsubscribe_.push_back([&signal, token] { signal.Unsubscribe(token); });
  };
  const Ref<AdManagerMediation> self(this);
  hold(ev.OnAdLoaded, [self](const std::string&, const mediation::AdInfo&) {
    if (AdManagerMediation* s = self.get()) s->retryAttempt = 0;
  });
  hold(ev.OnAdLoadFailed, [self](const std::string&, const mediation::ErrorInfo&) {
    if (AdManagerMediation* s = self.get()) {
      ++s->retryAttempt;
      // The delay doubles up to a ceiling: retryAttempt 1 waits 2 seconds, 3 waits 8, and 6 or
      // more waits 64.
      s->Schedule(&AdManagerMediation::LoadResumeInterstitial, std::pow(2.0, std::min(6, s->retryAttempt)));
    }
  });
  hold(ev.OnAdClicked, [self](const std::string&, const mediation::AdInfo&) {
    if (AdManagerMediation* s = self.get()) s->Track("ad_clicked");
  });
  // A paid resume interstitial is forwarded by the shared interstitial handler when that one is
  // bound; forwarding it here as well would report the same impression twice.
  hold(ev.OnAdRevenuePaid, [self](const std::string& unit, const mediation::AdInfo& info) {
    AdManagerMediation* s = self.get();
    // The flag is read when the payment arrives, so it makes no difference which of the two
    // handler sets was bound first.
    if (!s || unit != s->ResumeInterstitial_ID || s->mediationInterstitialCallbacksBound) return;
    s->OnMyAdRevenuePaidInsightEvent(unit, info, kAdTypeInterstitial);
    s->OnMyAdRevenuePaidEvent(unit, info);
  });
}

}  // namespace dovra
