#pragma once
// AdManagerMediation: the one component through which the game shows advertisements. It
// drives the mediation ad SDK (the first source on capable devices) and the direct ad-network
// SDK (the alternative, and the only source on the lowest device tier) side by side: it starts
// both in timed stages by device tier, keeps interstitials and rewarded ads loaded, shows them
// when the game asks and reports paid impressions.
//
// Lifetime: on a surviving object of the first scene; the first one created registers in
// Instance and survives every scene load, a later one stays in its scene without registering.
//
// Start-up (InitializeAdsByDeviceTier, all waits in real time unless noted):
//   wait for the cloud services (at most 6 s) -> direct sequence (initialize, at most 8 s,
//   then app-open / adaptive banner / interstitial / rewarded / big banner / app-open loads,
//   spaced by tier) and, except on Low2GB, two frames later the mediation SDK, whose staged
//   loads (app-open, banner, MREC, interstitial, rewarded) wait 0.1, 0.1, 1 and 2 s of
//   scaled time after it reports ready.
//
// Where the manager deliberately goes further than the plain ad flow (docs/ads.md says why):
//  * A rewarded request ends exactly once: with the reward (the reward action runs once,
//    only after the SDK says it was earned), or without it — no ad on either source when the
//    sequence looks (on every path), a display failure, or the ad closed before its reward —
//    and then the caller's failure action runs once and the time scale goes back to 1. Actions are dropped when their request ends, so a later background reload failure
//    runs no stale action and leaves a paused game paused; a new request while one is in
//    progress takes over its ad (only the latest caller's actions run) instead of starting a
//    second ad.
//  * A direct interstitial that fails to display clears isInInterstitial (it would otherwise
//    block the direct-first fallback for the rest of the run) and loads the next one.
//  * The foreground/background notification of the direct SDK may arrive on a platform
//    thread: its handler only posts the state to a mailbox, and the next frame's Update hands
//    it to OnAppStateChanged on the main thread.
//  * A paid resume interstitial is reported once: the shared interstitial handler already
//    forwards every interstitial unit, so the resume handlers do not forward it again.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/reflect/action_list.h"
#include "engine/scene/component.h"
#include "engine/scene/coroutine.h"
#include "engine/scene/ref.h"
#include "sdk/ads/direct_sdk.h"
#include "sdk/ads/mediation_sdk.h"

namespace dovra {

class AppStateMailbox;
class GameObject;
class Runtime;

template <class E>
struct EnumTraits;
template <>
struct EnumTraits<direct::AdPosition> {
  static const std::vector<std::pair<direct::AdPosition, const char*>>& Names();
};

// Ad-type codes of revenue reports.
enum AdTypeCode : int { kAdTypeRewarded = 1, kAdTypeAppOpen = 2, kAdTypeInterstitial = 3, kAdTypeBanner = 5, kAdTypeMrec = 10 };

class AdManagerMediation : public Component {
 public:
  struct Statics {
    Ref<AdManagerMediation> Instance;  // the registered ad manager; never cleared
  };
  static AdManagerMediation* Instance(Runtime& rt);

  // --- Settings (scene) ---
  bool disableMyOwnDebugs = false;
  bool Mediation_Ad_Enable = false;  // mediation set-up, and the direct full-screen requests
  bool adsEnabled = false;           // everything on the direct SDK
  bool MediationTest = false;        // opens the mediation debugger once the SDK is ready
  bool directTestAds = false;        // the direct identifiers become the SDK's sample ones
  std::string Interstitial_ID, Rewarded_ID, AppOpen_ID, ResumeInterstitial_ID;
  std::string bannerAdUnitId = "YOUR_BANNER_AD_UNIT_ID";
  std::string BigBannerAdUnitId = "YOUR_MREC_AD_UNIT_ID";
  bool useAdaptiveBanner = true;
  std::string directAapID;
  std::string directIntertestialID, directResumeIntertestialID, directRewadedAdId, DirectAdeptiveBanner_ID,
      DirectBigBanner_ID, DirectAppOpen_ID;
  direct::AdPosition AdeptiveBannerPosition = direct::AdPosition::Top;
  direct::AdPosition BigBannerPosition = direct::AdPosition::Top;
  Ref<GameObject> AdBreak;          // covers the wait before a rewarded ad
  Ref<GameObject> midLevelAdPanel;  // shown 3 s before a mid-level interstitial
  bool isMidLevelInterstitalAd = false;
  ActionList OnMidLevelAdPlayed;
  bool IsUsingCoolDownTimer = false;

  // --- State ---
  bool isLowRamDevice = false;
  bool isMediationSdkInitialized = false;
  bool isDirectInitialized = false;
  bool hasSubscribedAppStateEvents = false;
  bool mediationInterstitialCallbacksBound = false;
  bool mediationRewardedCallbacksBound = false;
  bool backgroundFromAd = false;
  bool isInInterstitial = false;
  bool isAppOpenAdShowing = false;
  int32_t TryGain = 0, RC_AppOpen = 0;
  int32_t retryAttempt = 0;    // mediation interstitial load failures
  int32_t retryAttempt1 = 0;   // mediation rewarded load failures
  int32_t retryAttempted = 0;  // direct interstitial load failures
  static constexpr int32_t maxRetryAttempts = 2;
  int32_t ShowAdsCount = 0;
  int32_t LevelGabAd = 0;
  bool IsBannerShow = false;
  float timer = 0.0f;  // real seconds since ResetTime, counted while Time_Active
  bool Time_Active = false;
  float minAdInterval = 10.0f;
  float First_Time_User = 0.0f;
  // The current rewarded caller's reward and failure actions.
  std::function<void()> OnAdCompleted, RewardedFail;
  // Direct ad objects.
  std::shared_ptr<direct::BannerView> AdeptivebannerView, bigbannerview;
  std::shared_ptr<direct::FullScreenAd> _appOpenAd, DirectRewardVideo, interstitial, resumeInterstitial;

  // Remote values of the manager's own fetch (FetchRemoteConfig).
  int32_t buyEverythingPanelTargetLevel_RC = 0, buyEverythingPanelFrequency_RC = 0, showRemoveAds_RC = 0,
          mediationPriority_RC = 0, secondsToGive = 60;
  bool extraTimeEnabled = true, noMenuForFirstUser_RC = false, adOnPause = false, noMidLevelAdOnFirstLevel = false,
       isNewPanel = false, showMidLevelAd = false, timerEnabledGameplay = false;
  static constexpr const char* REMOVE_ADS_RC_PANEL_STRING = "show_remove_ads";

  // Requests seen (for scenario checks of the callers).
  int32_t interstitialRequests = 0;  // ShowInterstitial calls
  int32_t levelJumpRequests = 0;     // AdShowOnLevelJump calls
  int32_t lastLevelJumpValue = -1;   // the latest AdShowOnLevelJump argument
  int32_t bannerShowRequests = 0, bannerHideRequests = 0;
  int32_t rewardedRequests = 0;      // ShowRewardedAds calls
  int32_t appOpenRequests = 0;       // ShowAdIfReady calls

  // --- Operations other components call ---
  void ShowInterstitial();
  void AdShowOnLevelJump(int IsShowAd);
  // A rewarded ad: `adCallback` runs once when the reward is earned; `LoadFail` (may be empty)
  // once when the request ends without a reward.
  void ShowRewardedAds(std::function<void()> adCallback, std::function<void()> LoadFail = {});
  void ShowAdIfReady();
  // The banner of the chosen SDK, once until the next HideBanner (ad_manager_banner.cpp).
  void ShowBanner();
  void HideBanner();
  // The direct big banner or the mediation MREC (`topPosition` has no effect).
  void ShowBigBanner(bool topPosition);
  void HideBigBanner();
  bool canShowAdOnPause() const { return adOnPause; }
  int GetMediationPriority() const { return mediationPriority_RC; }
  void SetMediationPriority(int value) { mediationPriority_RC = value; }
  bool IsDirectFirstSafe();

  // --- Start-up ---
  Co InitializeAdsByDeviceTier();
  Co InitializeDirectStaged();
  void Init_Mediation();
  Co InitializeAds();
  void FetchRemoteConfig();

  // --- Interstitials ---
  void InitializeInterstitialAds();
  void LoadInterstitial();
  void RequestInterstitial();
  void LoadInterstitialRewardedAdsForTheFirstTime_MEDIATION();
  void LoadInterstitialRewardedAdsForTheFirstTime_Direct();
  bool IsInterstitalReady();
  bool IsDirectInterstitialReady() const;
  Co ShowInterstitialAds();
  void ResetTime();

  // --- Rewarded ---
  void InitializeRewardedAds();
  void LoadRewardedAd_Mediation();
  void RequestRewardedVideo();
  bool IsRewardedAdReady();
  bool isDirectRewardedAdReady() const;
  void ShowDirectRewardAds();
  void ShowRewardedAdsDirect();
  // A rewarded request is waiting for its ad or its ad is on screen.
  bool rewardedRequestPending() const { return rewardedPending_; }

  // For tests of callers: the format and the SDK ("mediation", "direct") of the full-screen ad
  // on the stand-ins' screen ("" when none), and the player's action on it ("close", "reward",
  // "click", "fail"; false when none is on screen).
  std::string adOnScreen() const;
  std::string adOnScreenSdk() const;
  bool StandInAd(const std::string& action);

  // --- Loads of the formats that show later (app-open, banners) ---
  void LoadAd();  // direct app-open
  void RequestAdeptiveBanner();
  void RequestBigBanner();
  void InitializedEventAppopen();
  void CreateAndLoadBanner();
  void CreateAndLoadBigBanner(bool topPosition = false);  // `topPosition` has no effect

  // --- Banners and the medium rectangle ---
  void ShowMrec();
  void HideMrec();
  // The direct views, when created. The two "destroy" operations only hide their view.
  void ShowAdeptiveBanner();
  void ShowDirectBigBanner();
  void DestoryAdeptiveBanner();
  void DestroyDirectBigBanner();

  // --- App-open and resume ads ---
  // The app came back to the foreground or went to the background; main thread only.
  void OnAppStateChanged(direct::AppState state);
  void DelayLoadDirectAppOpen();
  void AppOpenDestroyAd();
  bool isDirectAppOpenReady() const { return _appOpenAd && _appOpenAd->CanShowAd(); }
  void ShowAppOpen();
  void ShowAppOpenMediation();
  void ShowInterstitialResume();
  void ShowDirectInterstitialForResume();
  void RequestResumeInterstitial();
  void LoadResumeInterstitial() {}  // the mediation resume unit is loaded by nothing
  void ResumeInitializeInterstitialAds();
  bool isResumeInterstitialReady();
  bool isDirectResumeInterstitialReady() const { return resumeInterstitial && resumeInterstitial->CanShowAd(); }

  // --- Revenue ---
  void OnMyAdRevenuePaidInsightEvent(const std::string& adUnitId, const mediation::AdInfo& info, int adType);
  void OnMyAdRevenuePaidEvent(const std::string& adUnitId, const mediation::AdInfo& info);
  void OnMyAdRevenuePaidInsightEventDirect(const std::string& adUnitId, const direct::AdValue& value, int adType);
  static std::string AdTypeToFormat(int adType);
  std::string AdTypeToFormatOp(int adType) { return AdTypeToFormat(adType); }
  void CustomCloudEvent(const std::string& eventName);

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  mediation::MediationSdk& Mediation();
  direct::DirectSdk& Direct();
  bool Online();
  void FireEvent(const std::string& name);
  void Track(const std::string& name);
  void SetAdBreak(bool active);
  void SetTimeScaleOne();
  // A handler that does nothing once this manager is gone.
  template <class... A>
  std::function<void(A...)> Guard(void (AdManagerMediation::*m)(A...));

  // Interstitial sequence.
  Co InterstitialSequence(bool directFirst);
  void ShowDirectInterstitial();
  void ShowMediationInterstitial(bool markInInterstitial);
  void InterstitialNoFill();
  Co RetryLoadInterstitial();
  void OnDirectInterstitialLoaded(std::shared_ptr<direct::FullScreenAd> ad, const direct::AdError* error);
  void OnMediationInterstitialLoadFailed(const std::string& unit, const mediation::ErrorInfo& e);
  void OnMediationInterstitialDisplayed(const std::string& unit, const mediation::AdInfo& info);
  void OnMediationInterstitialDisplayFailed(const std::string& unit, const mediation::ErrorInfo& e, const mediation::AdInfo& info);
  void OnMediationInterstitialClicked(const std::string& unit, const mediation::AdInfo& info);
  void OnMediationInterstitialHidden(const std::string& unit, const mediation::AdInfo& info);
  void OnMediationInterstitialRevenue(const std::string& unit, const mediation::AdInfo& info);

  // Rewarded sequence and the end of a request.
  Co RewardedSequence(bool IsFirstDirect);
  Co DirectRewardedShowSequence();
  void ShowMediationRewarded();
  void RewardEarned();
  // Ends the request under way: the failure action runs when no reward was given.
  void RewardedRequestEnded();
  void OnDirectRewardedLoaded(std::shared_ptr<direct::FullScreenAd> ad, const direct::AdError* error);
  void OnMediationRewardedLoaded(const std::string& unit, const mediation::AdInfo& info);
  void OnMediationRewardedLoadFailed(const std::string& unit, const mediation::ErrorInfo& e);
  void OnMediationRewardedDisplayed(const std::string& unit, const mediation::AdInfo& info);
  void OnMediationRewardedDisplayFailed(const std::string& unit, const mediation::ErrorInfo& e, const mediation::AdInfo& info);
  void OnMediationRewardedClicked(const std::string& unit, const mediation::AdInfo& info);
  void OnMediationRewardedHidden(const std::string& unit, const mediation::AdInfo& info);
  void OnMediationRewardedReward(const std::string& unit, const mediation::Reward& reward, const mediation::AdInfo& info);
  void OnMediationRewardedRevenue(const std::string& unit, const mediation::AdInfo& info);

  // App-open and resume ads.
  void SubscribeAppState();
  void HandlePostedAppStates();
  void OnDirectAppOpenLoaded(std::shared_ptr<direct::FullScreenAd> ad, const direct::AdError* error);
  void OnDirectResumeLoaded(std::shared_ptr<direct::FullScreenAd> ad, const direct::AdError* error);
  void ShowDirectAppOpen(const char* line);
  Co ShowAppOpenSequence();
  Co ResumeSequence();
  void OnMediationAppOpenLoaded(const std::string& unit, const mediation::AdInfo& info);
  void OnMediationAppOpenLoadFailed(const std::string& unit, const mediation::ErrorInfo& e);
  void OnMediationAppOpenDisplayed(const std::string& unit, const mediation::AdInfo& info);
  void OnMediationAppOpenDisplayFailed(const std::string& unit, const mediation::ErrorInfo& e, const mediation::AdInfo& info);
  void OnMediationAppOpenClicked(const std::string& unit, const mediation::AdInfo& info);
  void OnMediationAppOpenHidden(const std::string& unit, const mediation::AdInfo& info);
  void OnMediationAppOpenRevenue(const std::string& unit, const mediation::AdInfo& info);

  void OnMediationInitialized();
  // Banner notifications (ad_manager_banner.cpp).
  void BindMediationBanner();
  void BindMediationMrec();
  void BindDirectBanner(const std::shared_ptr<direct::BannerView>& view, bool bigBanner);

  bool registered_ = false;
  bool rewardedPending_ = false;   // a rewarded request is in progress
  bool rewardedOnScreen_ = false;  // its ad was handed to an SDK and has not ended
  bool rewardGiven_ = false;       // the current request's reward has run
  bool mediationBannerBound_ = false, mediationMrecBound_ = false;  // their notifications, once
  std::vector<std::function<void()>> unsubscribe_;  // SDK notifications this manager holds
  std::shared_ptr<AppStateMailbox> appStates_;      // app-state changes waiting for the main thread
  bool mediationAppOpenCallbacksBound_ = false, resumeCallbacksBound_ = false;
};

}  // namespace dovra

namespace dovra {

template <class... A>
std::function<void(A...)> AdManagerMediation::Guard(void (AdManagerMediation::*m)(A...)) {
  return [self = Ref<AdManagerMediation>(this), m](A... a) {
    if (AdManagerMediation* s = self.get()) (s->*m)(a...);
  };
}

}  // namespace dovra
