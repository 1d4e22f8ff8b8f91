#pragma once
// The local stand-in for the mediation ad SDK (see local_ad_config.h for its settings).
// Initialization and loads complete after their delays (real seconds, on the main-thread
// dispatcher); each load fills or fails as the format's settings say; a shown full-screen ad
// goes on the shared LocalAdScreen and stays there until the player acts on it; every
// impression pays the format's revenue. It writes nothing to the console; its work goes to the
// trace observer.
#include <map>
#include <memory>
#include <string>

#include "engine/core/main_thread.h"
#include "sdk/ads/ad_trace.h"
#include "sdk/ads/local_ad_config.h"
#include "sdk/ads/local_ad_screen.h"
#include "sdk/ads/mediation_sdk.h"

namespace dovra::mediation {

// The settings key of a format ("interstitial", "rewarded", "app_open", "banner", "mrec").
const char* FormatKey(AdFormat format);

class LocalMediationSdk final : public MediationSdk {
 public:
  LocalMediationSdk(MainThreadDispatcher& dispatcher, ads::LocalAdScreen& screen, ads::AdTraceObserver trace);
  ~LocalMediationSdk() override;

  void SetConfig(ads::LocalAdSdkConfig config) { config_ = std::move(config); }
  const ads::LocalAdSdkConfig& Config() const { return config_; }
  // Interstitial units that take the "resume_interstitial" settings instead of "interstitial".
  void SetResumeInterstitialUnit(const std::string& adUnitId) { resumeUnit_ = adUnitId; }

  void SetInvokeEventsOnMainThread(bool onMainThread) override { mainThread_ = onMainThread; }
  bool invokesOnMainThread() const { return mainThread_; }
  void SetUserId(const std::string& userId) override { userId_ = userId; }
  const std::string& userId() const { return userId_; }
  void InitializeSdk() override;
  bool IsInitialized() const override { return initialized_; }
  void ShowMediationDebugger() override;
  bool debuggerShown() const { return debuggerShown_; }

  void LoadAd(AdFormat format, const std::string& adUnitId) override;
  bool IsAdReady(AdFormat format, const std::string& adUnitId) const override;
  void ShowAd(AdFormat format, const std::string& adUnitId, const std::string& placement = "",
              const std::string& customData = "") override;

  void CreateAdView(AdFormat format, const std::string& adUnitId, AdViewPosition position) override;
  void SetAdViewExtraParameter(AdFormat format, const std::string& adUnitId, const std::string& key,
                               const std::string& value) override;
  void LoadAdView(AdFormat format, const std::string& adUnitId) override;
  void ShowAdView(AdFormat format, const std::string& adUnitId) override;
  void HideAdView(AdFormat format, const std::string& adUnitId) override;
  void DestroyAdView(AdFormat format, const std::string& adUnitId) override;

  // A view's state, for the desktop game's drawing: created, loaded, shown.
  struct View {
    AdViewPosition position = AdViewPosition::BottomCenter;
    bool loaded = false, shown = false;
    bool adaptive = false;  // "adaptive_banner" = "true"
  };
  const std::map<std::pair<AdFormat, std::string>, View>& Views() const { return views_; }
  // The player taps a view (the desktop game's banner box): its clicked notification. False
  // when the unit has no loaded view on screen.
  bool ClickAdView(AdFormat format, const std::string& adUnitId);

 private:
  struct Unit {
    bool loading = false, loaded = false;
  };
  const ads::LocalFormatConfig& SettingsOf(AdFormat format, const std::string& unit) const;
  std::string KeyOf(AdFormat format, const std::string& unit) const;
  AdInfo InfoOf(AdFormat format, const std::string& unit) const;
  void Trace(const std::string& call, AdFormat format, const std::string& unit);
  void StartLoad(AdFormat format, const std::string& unit, std::function<void(bool filled)> done);
  void Later(std::function<void()> fn, double delay = 0.0);
  void OnScreenAction(AdFormat format, const std::string& unit, ads::ScreenAction action);
  void Paid(AdFormat format, const std::string& unit);
  // A view's impression, when it is still loaded and on screen.
  void PayIfShown(AdFormat format, const std::string& unit);

  MainThreadDispatcher& dispatcher_;
  ads::LocalAdScreen& screen_;
  ads::AdTraceObserver trace_;
  ads::LocalAdSdkConfig config_ = ads::LocalMediationConfigFromJson(nullptr);
  bool mainThread_ = false, initialized_ = false, initializing_ = false, debuggerShown_ = false;
  std::string userId_, resumeUnit_;
  std::map<std::pair<AdFormat, std::string>, Unit> units_;
  std::map<std::string, int> loadsByKey_;  // loads started per settings key
  std::map<std::pair<AdFormat, std::string>, View> views_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace dovra::mediation
