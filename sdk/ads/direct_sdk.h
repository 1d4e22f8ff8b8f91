#pragma once
// The direct ad-network SDK as the game calls it: initialization with a completion, per-format
// loads that hand back an ad object (interstitial, resume interstitial, rewarded, app-open),
// the ad object's show and events (paid value, impression, click, full-screen opened, closed,
// failed), banner views, the app's foreground/background notification and the SDK's sample
// identifiers for test mode. The local stand-in is local_direct_sdk.h; docs/ads.md maps each
// call onto a phone's SDK.
//
// With SetRaiseAdEventsOnMainThread(true) the load callbacks and ad events arrive on the
// engine's main thread. OnAppStateChanged is not covered by that setting: on a phone it comes
// from the platform's own thread, so its handler must move its work to the main thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "sdk/ads/ad_signal.h"

namespace dovra::direct {

enum class AdFormat { Interstitial, ResumeInterstitial, Rewarded, AppOpen, Banner, BigBanner };

// A paid impression's value.
struct AdValue {
  int64_t Value = 0;         // micros of the currency
  std::string CurrencyCode;  // ISO 4217
  int Precision = 0;         // 0 unknown, 1 estimated, 2 publisher provided, 3 precise
};

struct AdError {
  int Code = 0;
  std::string Message;
};

struct Reward {
  std::string Type;
  double Amount = 0.0;
};

// A loaded full-screen ad. It is shown once; after that CanShowAd is false.
class FullScreenAd {
 public:
  virtual ~FullScreenAd() = default;
  virtual const std::string& AdUnitId() const = 0;
  virtual AdFormat Format() const = 0;
  // The load's response, as text for the log.
  virtual std::string ResponseInfo() const = 0;
  virtual bool CanShowAd() const = 0;
  // Shows it; `onReward` (rewarded ads) runs when the player has earned the reward.
  virtual void Show(std::function<void(const Reward&)> onReward = {}) = 0;
  virtual void Destroy() = 0;

  ads::AdSignal<const AdValue&> OnAdPaid;
  ads::AdSignal<> OnAdImpressionRecorded;
  ads::AdSignal<> OnAdClicked;
  ads::AdSignal<> OnAdFullScreenContentOpened;
  ads::AdSignal<> OnAdFullScreenContentClosed;
  ads::AdSignal<const AdError&> OnAdFullScreenContentFailed;
};

// The load's answer: an ad, or an error, or (a fault of the network) neither.
using LoadCallback = std::function<void(std::shared_ptr<FullScreenAd> ad, const AdError* error)>;

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

// A banner view's size in density-independent pixels (dp).
struct AdSize {
  static constexpr int FullWidth = -1;  // as wide as the screen
  int Width = 320;
  int Height = 50;
  bool Adaptive = false;  // anchored adaptive: the network picks the height for the width
  static AdSize Banner() { return {320, 50, false}; }
  static AdSize MediumRectangle() { return {300, 250, false}; }
  // The anchored adaptive size for the current orientation at `width` dp (or FullWidth).
  static AdSize CurrentOrientationAnchoredAdaptive(int width) { return {width, 0, true}; }
};

// A banner or medium-rectangle view. It shows itself when it is created and again whenever a
// load completes; Hide keeps it off the screen until Show (or the next completed load).
// Every impression of a loaded view on screen pays (OnAdPaid) and is recorded.
class BannerView {
 public:
  virtual ~BannerView() = default;
  virtual const std::string& AdUnitId() const = 0;
  // The last load's response, as text for the log.
  virtual std::string ResponseInfo() const = 0;
  virtual void LoadAd() = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void Destroy() = 0;

  ads::AdSignal<> OnBannerAdLoaded;
  ads::AdSignal<const AdError&> OnBannerAdLoadFailed;
  ads::AdSignal<const AdValue&> OnAdPaid;
  ads::AdSignal<> OnAdImpressionRecorded;
  ads::AdSignal<> OnAdClicked;
  ads::AdSignal<> OnAdFullScreenContentOpened;
  ads::AdSignal<> OnAdFullScreenContentClosed;
};

enum class AppState { Foreground, Background };

// The identifiers the network publishes for test ads.
struct SampleIds {
  std::string App, AppOpen, Interstitial, Rewarded, Banner;
};

class DirectSdk {
 public:
  virtual ~DirectSdk() = default;

  // The app went to the background or came back (see the header comment for its thread).
  ads::AdSignal<AppState> OnAppStateChanged;

  virtual void SetRaiseAdEventsOnMainThread(bool onMainThread) = 0;
  // `onComplete` runs once the SDK is ready (never, when it cannot start).
  virtual void Initialize(std::function<void()> onComplete) = 0;
  // Loads a full-screen ad (Interstitial, ResumeInterstitial, Rewarded, AppOpen) of the unit.
  virtual void Load(AdFormat format, const std::string& adUnitId, LoadCallback done) = 0;
  // A banner view (Banner, BigBanner) of a size at a position; LoadAd loads it.
  virtual std::shared_ptr<BannerView> CreateBannerView(AdFormat format, const std::string& adUnitId, AdSize size,
                                                       AdPosition position) = 0;
  virtual SampleIds TestIds() const = 0;
};

}  // namespace dovra::direct
