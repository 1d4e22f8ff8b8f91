#pragma once
// The mediation ad SDK as the game calls it: initialization, per-format load, readiness and
// show of full-screen ads (interstitial, rewarded, app-open), banner and medium-rectangle
// views, and per-format notifications (loaded, load failed, displayed, display failed,
// clicked, hidden, revenue paid and, for rewarded ads, reward received). Its named-event
// tracker is sdk/mediation/event_tracker.h. The desktop game and the scenario runner use the
// local stand-in (local_mediation_sdk.h); docs/ads.md maps each call onto a phone's SDK.
//
// Every notification arrives on the engine's main thread once SetInvokeEventsOnMainThread(true)
// was called (the stand-in always delivers there), never inside the call that started the work.
#include <string>

#include "sdk/ads/ad_signal.h"

namespace dovra::mediation {

enum class AdFormat { Interstitial, Rewarded, AppOpen, Banner, Mrec };

// An impression or a loaded ad as the SDK describes it.
struct AdInfo {
  std::string AdUnitIdentifier;
  std::string AdFormat;     // the SDK's own name: "INTER", "REWARDED", "APPOPEN", "BANNER", "MREC"
  std::string NetworkName;  // the network that filled it
  std::string Placement;
  double Revenue = 0.0;     // US dollars of this impression (paid notifications)
};

struct ErrorInfo {
  int Code = 0;
  std::string Message;
};

struct Reward {
  std::string Label;
  int Amount = 0;
};

// The notifications of one format; every unit of the format shares them.
struct AdEvents {
  ads::AdSignal<const std::string&, const AdInfo&> OnAdLoaded;
  ads::AdSignal<const std::string&, const ErrorInfo&> OnAdLoadFailed;
  ads::AdSignal<const std::string&, const AdInfo&> OnAdDisplayed;
  ads::AdSignal<const std::string&, const ErrorInfo&, const AdInfo&> OnAdDisplayFailed;
  ads::AdSignal<const std::string&, const AdInfo&> OnAdClicked;
  ads::AdSignal<const std::string&, const AdInfo&> OnAdHidden;
  ads::AdSignal<const std::string&, const AdInfo&> OnAdRevenuePaid;
  ads::AdSignal<const std::string&, const Reward&, const AdInfo&> OnAdReceivedReward;  // rewarded only
  // Views only: the view opened or closed its expanded (full-screen) content after a click.
  ads::AdSignal<const std::string&, const AdInfo&> OnAdExpanded;
  ads::AdSignal<const std::string&, const AdInfo&> OnAdCollapsed;
};

enum class AdViewPosition { TopCenter, BottomCenter, BottomLeft, Centered };

class MediationSdk {
 public:
  virtual ~MediationSdk() = default;

  // Raised once when InitializeSdk has finished.
  ads::AdSignal<> OnSdkInitialized;

  virtual void SetInvokeEventsOnMainThread(bool onMainThread) = 0;
  virtual void SetUserId(const std::string& userId) = 0;
  virtual void InitializeSdk() = 0;
  virtual bool IsInitialized() const = 0;
  virtual void ShowMediationDebugger() = 0;

  // Full-screen formats (Interstitial, Rewarded, AppOpen). Load asks for an ad of the unit;
  // a unit holds at most one loaded ad, and a load while one is under way does nothing more.
  virtual void LoadAd(AdFormat format, const std::string& adUnitId) = 0;
  // A loaded ad of the unit waits to be shown.
  virtual bool IsAdReady(AdFormat format, const std::string& adUnitId) const = 0;
  // Shows the unit's loaded ad full screen; without one (or with another ad on screen) it
  // reports a display failure.
  virtual void ShowAd(AdFormat format, const std::string& adUnitId, const std::string& placement = "",
                      const std::string& customData = "") = 0;

  // Views (Banner, Mrec): created at a position, given extra parameters ("adaptive_banner" =
  // "true" asks for adaptive height), loaded, then shown, hidden or destroyed. A view is hidden
  // until ShowAdView; showing a loaded view is an impression (OnAdRevenuePaid), and so is a
  // view that finishes loading while shown. Calls for a unit without a view do nothing.
  virtual void CreateAdView(AdFormat format, const std::string& adUnitId, AdViewPosition position) = 0;
  virtual void SetAdViewExtraParameter(AdFormat format, const std::string& adUnitId, const std::string& key,
                                       const std::string& value) = 0;
  virtual void LoadAdView(AdFormat format, const std::string& adUnitId) = 0;
  virtual void ShowAdView(AdFormat format, const std::string& adUnitId) = 0;
  virtual void HideAdView(AdFormat format, const std::string& adUnitId) = 0;
  virtual void DestroyAdView(AdFormat format, const std::string& adUnitId) = 0;

  AdEvents& Events(AdFormat format) { return events_[static_cast<int>(format)]; }

 private:
  AdEvents events_[5];
};

}  // namespace dovra::mediation
