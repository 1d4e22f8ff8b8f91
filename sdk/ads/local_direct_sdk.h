#pragma once
// The local stand-in for the direct ad-network SDK (see local_ad_config.h for its settings).
// Initialization and loads complete after their delays (real seconds, on the main-thread
// dispatcher); each load fills (handing back an ad object) or fails as the format's settings
// say; a shown full-screen ad goes on the shared LocalAdScreen until the player acts on it;
// every impression pays the format's value. The foreground/background notification follows
// the device's pause state and, as on a phone, is raised on a thread of its own (the call
// returns once the handlers have run), never through the main-thread dispatcher. It writes
// nothing to the console; its work goes to the trace observer.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/main_thread.h"
#include "sdk/ads/ad_trace.h"
#include "sdk/ads/direct_sdk.h"
#include "sdk/ads/local_ad_config.h"
#include "sdk/ads/local_ad_screen.h"

namespace dovra::direct {

// The settings key of a format ("interstitial", "resume_interstitial", "rewarded", "app_open",
// "banner", "big_banner").
const char* FormatKey(AdFormat format);

class LocalDirectSdk final : public DirectSdk {
 public:
  LocalDirectSdk(MainThreadDispatcher& dispatcher, ads::LocalAdScreen& screen, ads::AdTraceObserver trace);
  ~LocalDirectSdk() override;

  void SetConfig(ads::LocalAdSdkConfig config) { config_ = std::move(config); }
  const ads::LocalAdSdkConfig& Config() const { return config_; }

  void SetRaiseAdEventsOnMainThread(bool onMainThread) override { mainThread_ = onMainThread; }
  bool raisesOnMainThread() const { return mainThread_; }
  void Initialize(std::function<void()> onComplete) override;
  bool initialized() const { return initialized_; }
  void Load(AdFormat format, const std::string& adUnitId, LoadCallback done) override;
  std::shared_ptr<BannerView> CreateBannerView(AdFormat format, const std::string& adUnitId, AdSize size,
                                               AdPosition position) override;
  SampleIds TestIds() const override;

  // The platform reports the app going to the background or coming back: OnAppStateChanged is
  // raised on a platform thread, and this returns when it has been.
  void AppStateChanged(bool background);

  // A banner view the game has not destroyed, for the desktop game's drawing.
  struct BannerState {
    AdFormat format = AdFormat::Banner;
    std::string unit;
    AdSize size;
    AdPosition position = AdPosition::Top;
    bool loaded = false;
    bool shown = true;  // a new view is on screen (with nothing in it until it loads)
  };
  std::vector<BannerState> Banners() const;
  // The player taps a view (the desktop game's banner box): its clicked notification. False
  // when no loaded view of the unit is on screen.
  bool ClickBanner(AdFormat format, const std::string& adUnitId);

  struct Shared;  // what the stand-in's ad objects share with it

 private:
  ads::LocalAdScreen& screen_;
  ads::LocalAdSdkConfig config_ = ads::LocalDirectConfigFromJson(nullptr);
  bool mainThread_ = false, initialized_ = false;
  std::map<std::string, int> loadsByKey_;
  std::vector<std::weak_ptr<BannerView>> banners_;
  std::shared_ptr<Shared> shared_;
};

}  // namespace dovra::direct
