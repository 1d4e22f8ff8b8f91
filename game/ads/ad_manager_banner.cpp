// Banners and the medium rectangle: the four views (mediation banner and MREC, direct adaptive
// banner and big banner), created once at start-up, and which of them ShowBanner, HideBanner,
// ShowBigBanner and HideBigBanner act on. The source is the direct SDK on a low-memory device
// or when the remote switch puts the direct network first, the mediation SDK otherwise.
#include <memory>
#include <string>

#include "engine/runtime/runtime.h"
#include "game/ads/ad_manager_mediation.h"
#include "game/services/cloud_initializer.h"

namespace dovra {

namespace {
// Creates the banner views, wires their events to the log, click tracking and revenue reports, and
// afterwards only shows or hides them. The views are kept for reuse, so hiding does not cost a new
// load, and showing a direct view that was not created does nothing. Mediation events are bound
// once per format through Hold, which queues the matching unsubscribe; the signal is held by
// reference and must outlive that entry. Direct handlers are bound to the view itself. Handlers
// reach the manager through a Ref tested on each event, because an event may arrive after the
// component is gone.
template <class Signal, class Handler>
void Hold(Signal& signal, Handler handler, std::vector<std::function<void()>>& unsubscribe) {
  const int token = signal.Subscribe(std::move(handler));
  unsubscribe.push_back([&signal, token] { signal.Unsubscribe(token); });
}
}  // namespace

// --- creation and loading ---

void AdManagerMediation::CreateAndLoadBanner() {
  if (!Mediation_Ad_Enable) return;
  mediation::MediationSdk& m = Mediation();
  m.CreateAdView(mediation::AdFormat::Banner, bannerAdUnitId, mediation::AdViewPosition::TopCenter);
  // Set between creation and loading, so the first request already uses the adaptive size.
  if (useAdaptiveBanner) m.SetAdViewExtraParameter(mediation::AdFormat::Banner, bannerAdUnitId, "adaptive_banner", "true");
  m.LoadAdView(mediation::AdFormat::Banner, bannerAdUnitId);
  BindMediationBanner();
}

void AdManagerMediation::CreateAndLoadBigBanner(bool) {
  mediation::MediationSdk& m = Mediation();
  m.CreateAdView(mediation::AdFormat::Mrec, BigBannerAdUnitId, mediation::AdViewPosition::BottomLeft);
  // Bound before the load starts, so the outcome of the first load is not missed.
  BindMediationMrec();
  m.LoadAdView(mediation::AdFormat::Mrec, BigBannerAdUnitId);
  // Loading and showing are separate for this view: it is filled at start-up but stays out of
  // sight until ShowMrec asks for it.
  m.HideAdView(mediation::AdFormat::Mrec, BigBannerAdUnitId);
  rt().log().Info("Hide Big banner");
}

// Subscribed once: a second creation must not report each impression twice.
void AdManagerMediation::BindMediationBanner() {
  if (mediationBannerBound_) return;
  mediationBannerBound_ = true;
  mediation::AdEvents& e = Mediation().Events(mediation::AdFormat::Banner);
  // The handlers take a Ref instead of this, which lets them notice that the manager has been
  // destroyed.
  const Ref<AdManagerMediation> self(this);
  Hold(e.OnAdLoaded, [self](const std::string& unit, const mediation::AdInfo&) {
    if (AdManagerMediation* s = self.get()) s->rt().log().Info("Banner ad loaded: " + unit);
  }, unsubscribe_);
  Hold(e.OnAdLoadFailed, [self](const std::string& unit, const mediation::ErrorInfo& error) {
    if (AdManagerMediation* s = self.get()) s->rt().log().Warning("Banner ad failed to load: " + unit + " with error: " + error.Message);
  }, unsubscribe_);
  Hold(e.OnAdClicked, [self](const std::string& unit, const mediation::AdInfo&) {
    AdManagerMediation* s = self.get();
    if (!s) return;
    s->Track("ad_clicked");
    s->rt().log().Info("Banner ad clicked: " + unit);
  }, unsubscribe_);
  Hold(e.OnAdExpanded, [self](const std::string& unit, const mediation::AdInfo&) {
    if (AdManagerMediation* s = self.get()) s->rt().log().Info("Banner ad expanded: " + unit);
  }, unsubscribe_);
  Hold(e.OnAdCollapsed, [self](const std::string& unit, const mediation::AdInfo&) {
    if (AdManagerMediation* s = self.get()) s->rt().log().Info("Banner ad collapsed: " + unit);
  }, unsubscribe_);
  // A paid impression goes to both reporting methods, the first of which also gets the ad type.
  Hold(e.OnAdRevenuePaid, [self](const std::string& unit, const mediation::AdInfo& info) {
    AdManagerMediation* s = self.get();
    if (!s) return;
    s->rt().log().Info("Banner ad Paid: " + unit);
    s->OnMyAdRevenuePaidInsightEvent(unit, info, kAdTypeBanner);
    s->OnMyAdRevenuePaidEvent(unit, info);
  }, unsubscribe_);
}

// Same one-time binding as for the banner, so a repeated creation adds no second set of handlers.
void AdManagerMediation::BindMediationMrec() {
  if (mediationMrecBound_) return;
  mediationMrecBound_ = true;
  mediation::AdEvents& e = Mediation().Events(mediation::AdFormat::Mrec);
  const Ref<AdManagerMediation> self(this);
  // The handlers act for the MREC unit only.
  auto mine = [self](const std::string& unit) -> AdManagerMediation* {
    AdManagerMediation* s = self.get();
    // Null stands for two cases, a destroyed manager and an event for another unit, so the
    // handlers need a single test. The id is compared when the event arrives, not when the handler
    // is bound.
    return s && unit == s->BigBannerAdUnitId ? s : nullptr;
  };
  Hold(e.OnAdLoaded, [mine](const std::string& unit, const mediation::AdInfo&) {
    if (AdManagerMediation* s = mine(unit)) s->rt().log().Info(" MREC SHOWN! WITH  " + unit);
  }, unsubscribe_);
  Hold(e.OnAdLoadFailed, [mine](const std::string& unit, const mediation::ErrorInfo& error) {
    if (AdManagerMediation* s = mine(unit)) s->rt().log().Warning("[MEDIATION][MREC] Failed: " + unit + " | " + error.Message);
  }, unsubscribe_);
  Hold(e.OnAdClicked, [mine](const std::string& unit, const mediation::AdInfo&) {
    AdManagerMediation* s = mine(unit);
    if (!s) return;
    s->rt().log().Info("[MEDIATION][MREC] Clicked: " + unit);
    s->Track("ad_clicked");
  }, unsubscribe_);
  Hold(e.OnAdExpanded, [mine](const std::string& unit, const mediation::AdInfo&) {
    if (AdManagerMediation* s = mine(unit)) s->rt().log().Info("[MEDIATION][MREC] Expanded: " + unit);
  }, unsubscribe_);
  Hold(e.OnAdCollapsed, [mine](const std::string& unit, const mediation::AdInfo&) {
    if (AdManagerMediation* s = mine(unit)) s->rt().log().Info("[MEDIATION][MREC] Collapsed: " + unit);
  }, unsubscribe_);
  Hold(e.OnAdRevenuePaid, [mine](const std::string& unit, const mediation::AdInfo& info) {
    AdManagerMediation* s = mine(unit);
    if (!s) return;
    s->OnMyAdRevenuePaidInsightEvent(unit, info, kAdTypeMrec);
    s->OnMyAdRevenuePaidEvent(unit, info);
  }, unsubscribe_);
}

// Has no flag against double binding. It relies on its two callers, which bind a view right after
// creating it and return early when the view already exists.
void AdManagerMediation::BindDirectBanner(const std::shared_ptr<direct::BannerView>& view, bool bigBanner) {
  const Ref<AdManagerMediation> self(this);
  // The view stores this handler, so a shared_ptr here would make the view keep itself alive.
  const std::weak_ptr<direct::BannerView> weak = view;
  // The big banner's revenue is reported under the MREC type, as it is for the mediation view of
  // that shape.
  const int adType = bigBanner ? kAdTypeMrec : kAdTypeBanner;
  // Shared by the handlers that just log; each of them holds its own copy, including the Ref.
  auto say = [self](const std::string& line) {
    if (AdManagerMediation* s = self.get()) s->rt().log().Info(line);
  };
  view->OnBannerAdLoaded.Subscribe([self, weak, bigBanner] {
    AdManagerMediation* s = self.get();
    auto v = weak.lock();
    if (!s || !v) return;
    if (bigBanner) v->Hide();  // it shows itself on every load; a panel asks for it
    s->rt().log().Info("Banner view loaded an ad with response : " + v->ResponseInfo());
  });
  view->OnBannerAdLoadFailed.Subscribe([self](const direct::AdError& error) {
    if (AdManagerMediation* s = self.get()) s->rt().log().Error("Banner view failed to load an ad with error : " + error.Message);
  });
  // The unit id is read once at binding, so this handler does not need the view.
  view->OnAdPaid.Subscribe([self, unit = view->AdUnitId(), adType](const direct::AdValue& v) {
    AdManagerMediation* s = self.get();
    if (!s) return;
    s->rt().log().Info("Banner view paid " + std::to_string(v.Value) + " " + v.CurrencyCode + ".");
    s->OnMyAdRevenuePaidInsightEventDirect(unit, v, adType);
  });
  view->OnAdImpressionRecorded.Subscribe([say] { say("Banner view recorded an impression."); });
  view->OnAdClicked.Subscribe([say] { say("Banner view was clicked."); });
  view->OnAdFullScreenContentOpened.Subscribe([say] { say("Banner view full screen content opened."); });
  view->OnAdFullScreenContentClosed.Subscribe([say] { say("Banner view full screen content closed."); });
}

// An existing view ends the call, so repeated requests keep one banner. The order is create, bind,
// load: with the load first, an early result could find no handler.
void AdManagerMediation::RequestAdeptiveBanner() {
  if (!isDirectInitialized || !adsEnabled || AdeptivebannerView) return;
  // Measured for the orientation at this moment. The size stays with the view, because a later
  // call returns before reaching this line.
  const direct::AdSize size = direct::AdSize::CurrentOrientationAnchoredAdaptive(direct::AdSize::FullWidth);
  AdeptivebannerView = Direct().CreateBannerView(direct::AdFormat::Banner, DirectAdeptiveBanner_ID, size, AdeptiveBannerPosition);
  BindDirectBanner(AdeptivebannerView, false);
  AdeptivebannerView->LoadAd();
}

void AdManagerMediation::RequestBigBanner() {
  if (!isDirectInitialized || !adsEnabled || bigbannerview) return;
  bigbannerview = Direct().CreateBannerView(direct::AdFormat::BigBanner, DirectBigBanner_ID, direct::AdSize::MediumRectangle(),
                                            BigBannerPosition);
  BindDirectBanner(bigbannerview, true);
  bigbannerview->LoadAd();
  // Hidden right after the request, and once more by the loaded handler, since the view shows
  // itself when an ad arrives.
  bigbannerview->Hide();
}

// --- the banner ---

void AdManagerMediation::ShowBanner() {
  // Counted before the early return, so repeated requests for a visible banner are included.
  ++bannerShowRequests;
  // IsBannerShow records what was asked for, not what is on screen. Until HideBanner clears it,
  // further calls change nothing.
  if (IsBannerShow) return;
  IsBannerShow = true;
  const CloudInitializer* ci = CloudInitializer::instance(rt());
  // A missing CloudInitializer counts as "direct not first", so mediation is chosen then, unless
  // the device is low on memory.
  if ((ci && ci->IsShowDirectFirst) || isLowRamDevice) {
    ShowAdeptiveBanner();
    rt().log().Info("Dovra : Showing Direct Adeptive Banner");
  } else {
    // Also before the mediation SDK is ready: the SDK then has no view to show.
    Mediation().ShowAdView(mediation::AdFormat::Banner, bannerAdUnitId);
    Track("ad_view");
    rt().log().Info("Dovra : Showing Mediation Banner");
  }
}

// Has no early return: a hide without an earlier show is still passed to the view. The source is
// worked out afresh here and not remembered from ShowBanner.
void AdManagerMediation::HideBanner() {
  ++bannerHideRequests;
  IsBannerShow = false;
  if (IsDirectFirstSafe() || isLowRamDevice) {
    DestoryAdeptiveBanner();
  } else if (isMediationSdkInitialized) {
    Mediation().HideAdView(mediation::AdFormat::Banner, bannerAdUnitId);
  }
}

// --- the big banner / MREC ---

void AdManagerMediation::ShowBigBanner(bool) {
  // Direct goes first when the remote switch says so. Otherwise the device decides: mediation MREC
  // on a normal one, the direct big banner on a low-memory one.
  if (IsDirectFirstSafe()) {
    rt().log().Info("Showing Direct Big Banner ");
    ShowDirectBigBanner();
  } else if (!isLowRamDevice) {
    ShowMrec();
  } else {
    ShowDirectBigBanner();
  }
}

void AdManagerMediation::HideBigBanner() {
  rt().log().Info("BIG BANNER hidden!");
  // HideMrec picks the source itself, so it covers the direct big banner too.
  HideMrec();
}

void AdManagerMediation::ShowMrec() {
  rt().log().Info("ATTEMPTING TO SHOW MREC");
  // Returns before the tracking call, so a request made too early is not counted as a view.
  if (!isMediationSdkInitialized) {
    rt().log().Warning("[AdManager] ShowMrec skipped - MediationSdk not initialized yet.");
    return;
  }
  Mediation().ShowAdView(mediation::AdFormat::Mrec, BigBannerAdUnitId);
  Track("ad_view");
}

// Uses the same conditions as ShowBigBanner, so that the hide reaches the view that was shown.
void AdManagerMediation::HideMrec() {
  if (IsDirectFirstSafe() || isLowRamDevice) {
    DestroyDirectBigBanner();
  } else if (isMediationSdkInitialized) {
    Mediation().HideAdView(mediation::AdFormat::Mrec, BigBannerAdUnitId);
  }
}

void AdManagerMediation::ShowAdeptiveBanner() {
  if (AdeptivebannerView) AdeptivebannerView->Show();
}

void AdManagerMediation::ShowDirectBigBanner() {
  if (bigbannerview) bigbannerview->Show();
}

// Only hides the view, despite the name. The loaded banner stays in memory and the next
// ShowAdeptiveBanner can use it.
void AdManagerMediation::DestoryAdeptiveBanner() {
  if (AdeptivebannerView) AdeptivebannerView->Hide();
}

// Also just hides. Since bigbannerview stays set, a later RequestBigBanner returns early and does
// not create a second view.
void AdManagerMediation::DestroyDirectBigBanner() {
  if (bigbannerview) bigbannerview->Hide();
}

}  // namespace dovra
