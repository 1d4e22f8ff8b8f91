// The ad manager's lifetime, its staged start-up by device tier and its own remote values
// (banners: ad_manager_banner.cpp; app-open ads: ad_manager_app_open.cpp).
#include "game/ads/ad_manager_mediation.h"

#include <charconv>
#include <cmath>
#include <utility>

#include "engine/platform/device.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/game_object.h"
#include "game/device/device_capability_manager.h"
#include "game/services/cloud_events_manager.h"
#include "game/services/cloud_initializer.h"
#include "sdk/service_hub.h"

namespace dovra {

// Carries the ad manager from Awake to OnDestroy and brings up its two ad SDKs. Awake records the
// device tier in isLowRamDevice; Start launches a coroutine that waits for the cloud values, then
// forks into the direct sequence and, above the low tier, mediation. The mediation loads hang on
// that SDK's ready notification, not on the coroutine. SDK and cloud callbacks hold a Ref to the
// manager and check it, since an answer may come after the manager is gone.
const std::vector<std::pair<direct::AdPosition, const char*>>& EnumTraits<direct::AdPosition>::Names() {
  static const std::vector<std::pair<direct::AdPosition, const char*>> names = {
      {direct::AdPosition::Top, "Top"},           {direct::AdPosition::Bottom, "Bottom"},
      {direct::AdPosition::TopLeft, "TopLeft"},   {direct::AdPosition::TopRight, "TopRight"},
      {direct::AdPosition::BottomLeft, "BottomLeft"}, {direct::AdPosition::BottomRight, "BottomRight"},
      {direct::AdPosition::Center, "Center"}};
  return names;
}

AdManagerMediation* AdManagerMediation::Instance(Runtime& rt) { return rt.GetStatics<Statics>().Instance.get(); }

mediation::MediationSdk& AdManagerMediation::Mediation() { return rt().Get<ServiceHub>().mediationAds(); }
direct::DirectSdk& AdManagerMediation::Direct() { return rt().Get<ServiceHub>().directAds(); }
bool AdManagerMediation::Online() { return rt().Get<Device>().IsReachable(); }
void AdManagerMediation::FireEvent(const std::string& name) { CloudEventsManager::LogEvent(rt(), name); }
void AdManagerMediation::Track(const std::string& name) { rt().Get<ServiceHub>().tracker().TrackEvent(name); }
void AdManagerMediation::SetAdBreak(bool active) {
  if (AdBreak) AdBreak->SetActive(active);
}
void AdManagerMediation::SetTimeScaleOne() { rt().time().timeScale = 1.0f; }

void AdManagerMediation::Awake() {
  Runtime& r = rt();
  DeviceCapabilityManager::Detect(r);
  DeviceCapabilityManager::ApplyRuntimeProfile(r);
  auto& s = r.GetStatics<Statics>();
  // The first manager claims the slot and keeps its object across scene loads; a later one skips
  // both but still runs the set-up below.
  if (!s.Instance) {
    s.Instance = this;
    registered_ = true;
    r.DontDestroyOnLoad(&gameObject());
  }
  Mediation().SetInvokeEventsOnMainThread(true);
  Direct().SetRaiseAdEventsOnMainThread(true);
  isLowRamDevice = DeviceCapabilityManager::IsLowEndDevice(r);
}

void AdManagerMediation::OnEnable() {
  // With the test switch on, one sample interstitial identifier serves both the normal and the
  // resume ad, and one banner identifier both banner sizes.
  if (!directTestAds) return;
  const direct::SampleIds ids = Direct().TestIds();
  directAapID = ids.App;
  DirectAppOpen_ID = ids.AppOpen;
  directIntertestialID = ids.Interstitial;
  directResumeIntertestialID = ids.Interstitial;
  directRewadedAdId = ids.Rewarded;
  DirectAdeptiveBanner_ID = ids.Banner;
  DirectBigBanner_ID = ids.Banner;
}

void AdManagerMediation::Start() { StartCoroutine(InitializeAdsByDeviceTier()); }

void AdManagerMediation::Update() {
  if (Time_Active) timer += rt().time().unscaledDeltaTime;
  HandlePostedAppStates();
}

void AdManagerMediation::OnDisable() {
  // Its sequences stop with it: a request still waiting for its ad ends here, and no ad-break
  // panel stays over the game.
  if (rewardedPending_ && !rewardedOnScreen_) RewardedRequestEnded();
  SetAdBreak(false);
}

void AdManagerMediation::OnDestroy() {
  for (auto& off : unsubscribe_) off();
  unsubscribe_.clear();
  if (AdeptivebannerView) AdeptivebannerView->Destroy();
  if (bigbannerview) bigbannerview->Destroy();
}

bool AdManagerMediation::IsDirectFirstSafe() {
  if (CloudInitializer* ci = CloudInitializer::instance(rt())) return ci->IsShowDirectFirst;
  rt().log().Warning("[AdManager] CloudInitializer.instance not ready yet, defaulting directFirst to false.");
  return false;
}

// --- start-up ---

Co AdManagerMediation::InitializeAdsByDeviceTier() {
  Runtime& r = rt();
  Mediation().SetInvokeEventsOnMainThread(true);
  if (disableMyOwnDebugs) r.log().SetConsoleEnabled(false);
  extraTimeEnabled = true;
  secondsToGive = 60;
  double waited = 0.0;
  // Ends at once when there is no CloudInitializer, otherwise when it reports ready or 6 real
  // seconds have been counted. The instance is looked up on each pass, as it may change while the
  // coroutine is suspended.
  while (waited < 6.0) {
    CloudInitializer* ci = CloudInitializer::instance(r);
    if (!ci || ci->cloudInitialized) break;
    co_await NextFrame();
    waited += r.time().unscaledDeltaTime;
  }
  // Not awaited, so a slow or failed direct start does not hold up mediation.
  StartCoroutine(InitializeDirectStaged());
  if (isLowRamDevice) co_return;  // the mediation SDK never starts on this device
  co_await NextFrame();
  co_await NextFrame();
  Init_Mediation();
}

Co AdManagerMediation::InitializeDirectStaged() {
  if (!adsEnabled) co_return;
  // Shared with the callback because the SDK may answer after the 8-second limit, when this
  // coroutine's locals are already gone; a plain local would dangle.
  auto done = std::make_shared<bool>(false);
  Direct().Initialize([self = Ref<AdManagerMediation>(this), done] {
    *done = true;
    if (AdManagerMediation* s = self.get()) s->isDirectInitialized = true;
  });
  double remaining = 8.0;
  while (!*done && remaining > 0.0) {
    co_await NextFrame();
    remaining -= rt().time().unscaledDeltaTime;
  }
  if (!isDirectInitialized) {
    rt().log().Warning("[AdManager] Direct initialization timed out.");
    co_return;
  }
  SubscribeAppState();
  const bool low = isLowRamDevice;
  // Low tier, counted from here: app-open at 0 s, banner 1, interstitial 3, rewarded 6, big banner
  // 10. Other tiers: banner 0.5, interstitial 1.25, rewarded 2.25, big banner 3.5, app-open 5.5.
  if (low) LoadAd();
  co_await WaitForSecondsRealtime(low ? 1.0 : 0.5);
  CloudInitializer* ci = CloudInitializer::instance(rt());
  // Above the low tier this banner loads here only when the direct SDK goes first; a missing
  // CloudInitializer counts as no. The low tier needs it regardless, as mediation never starts
  // there.
  if ((ci && ci->IsShowDirectFirst) || isLowRamDevice) RequestAdeptiveBanner();
  co_await WaitForSecondsRealtime(low ? 2.0 : 0.75);
  RequestInterstitial();
  co_await WaitForSecondsRealtime(low ? 3.0 : 1.0);
  RequestRewardedVideo();
  co_await WaitForSecondsRealtime(low ? 4.0 : 1.25);
  RequestBigBanner();
  co_await WaitForSecondsRealtime(low ? 5.0 : 2.0);
  if (!low) LoadAd();
}

void AdManagerMediation::Init_Mediation() {
  Runtime& r = rt();
  if (!DeviceCapabilityManager::AllowMediationSdk(r) || isLowRamDevice) {
    r.log().Info("[AdManager] MEDIATION initialization skipped for low RAM device.");
    return;
  }
  if (isMediationSdkInitialized) return;
  mediation::MediationSdk& m = Mediation();
  m.SetUserId("USER_ID");
  // Subscribing comes before InitializeSdk so that a report made during that call is not lost. The
  // stored undo holds the SDK by reference, so the SDK has to outlive this manager.
  const int token = m.OnSdkInitialized.Subscribe(Guard(&AdManagerMediation::OnMediationInitialized));
  unsubscribe_.push_back([&m, token] { m.OnSdkInitialized.Unsubscribe(token); });
  m.InitializeSdk();
}

void AdManagerMediation::OnMediationInitialized() {
  if (isMediationSdkInitialized) return;  // the SDK reports once; a second report changes nothing
  isMediationSdkInitialized = true;
  rt().log().Info("[AdManager] MediationSdk initialized.");
  if (MediationTest) Mediation().ShowMediationDebugger();
  StartCoroutine(InitializeAds());
}

// Counted from the ready report, the loads start at 0, 0.1, 0.2, 1.2 and 3.2 s. A game paused at
// timeScale 0 holds back the loads still to come.
Co AdManagerMediation::InitializeAds() {
  InitializedEventAppopen();
  co_await WaitForSeconds(0.1);
  CreateAndLoadBanner();
  co_await WaitForSeconds(0.1);
  CreateAndLoadBigBanner();
  co_await WaitForSeconds(1.0);
  InitializeInterstitialAds();
  co_await WaitForSeconds(2.0);
  InitializeRewardedAds();
}

// --- the manager's own remote values ---

void AdManagerMediation::FetchRemoteConfig() {
  cloud::CloudServices& c = rt().Get<ServiceHub>().cloud();
  // The fetch result is not read, so activation follows whatever the outcome. Each callback checks
  // the manager again, as it may be destroyed between the two steps.
  c.FetchAsync(6 * 3600.0, [self = Ref<AdManagerMediation>(this), &c](const cloud::FetchTask&) {
    if (!self) return;
    c.ActivateAsync([self, &c](bool) {
      AdManagerMediation* s = self.get();
      if (!s) return;
      auto num = [&c](const char* key) { return CloudInitializer::TruncateToInt(c.GetDouble(key)); };
      s->buyEverythingPanelTargetLevel_RC = num("limited_time_panel_level");
      s->buyEverythingPanelFrequency_RC = num("limited_time_panel_delay");
      s->showRemoveAds_RC = num(REMOVE_ADS_RC_PANEL_STRING);
      s->mediationPriority_RC = num("mid_level_inter_network");
      const std::string revive = c.GetString("revive_time");
      int whole = 0;
      // The text counts only if all of it is one int: "45" gives 45. For "45.5" parsing stops at
      // the point, and an empty or out-of-range text sets ec; those go through num instead.
      auto [end, ec] = std::from_chars(revive.data(), revive.data() + revive.size(), whole);
      s->secondsToGive = ec == std::errc() && end == revive.data() + revive.size() && !revive.empty() ? whole : num("revive_time");
      s->extraTimeEnabled = c.GetBool("show_timeup_panel");
      s->noMenuForFirstUser_RC = c.GetBool("firstopen_direct_gameply");
      s->adOnPause = c.GetBool("pause_ad");
      s->noMidLevelAdOnFirstLevel = c.GetBool("no_mid_ad_on_first_level");
      s->isNewPanel = c.GetBool("new_fail_panel");
      s->showMidLevelAd = c.GetBool("mid_level_ad");
      s->timerEnabledGameplay = c.GetBool("activate_level_timer");
    });
  });
}

}  // namespace dovra
