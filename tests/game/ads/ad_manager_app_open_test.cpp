// App-open ads: the remote mode, the foreground/background handler and its hand-over from the
// platform's thread, the manager's own full-screen ads that keep it quiet, and reloads.
#include <gtest/gtest.h>

#include <mutex>
#include <thread>

#include "tests/game/ads/ad_rig.h"

namespace dovra {
namespace {

// A rig whose ads have all loaded (direct app-open included, 5.5 s after the direct SDK).
struct AppOpenRig : AdRig {
  // The run happens during construction, so fill settings must be passed in through services. The
  // trace and log already hold the start-up records when a case begins.
  explicit AppOpenRig(int ramMb = 6144, const Json& services = Json::object()) : AdRig(ramMb, services) { Run(10); }
  void Mode(int m) { CloudInitializer::instance(rt)->RC_AppOpen = m; }
  // Runs one frame after the change, so the manager has acted on it by the time this returns.
  void App(bool background) {
    rt.Get<Device>().SetAppPaused(background);
    Run(1.0 / 60);
  }
  // The sdk of the app-open ad on screen, or "".
  std::string AppOpenOnScreen() {
    // Current is null when no ad is on screen.
    const ads::ScreenAd* ad = Screen().Current();
    return ad && ad->format == "app_open" ? ad->sdk : "";
  }
  int Shows(const std::string& format) const {
    int n = 0;
    // Matches the end of "sdk show format", so shows from either SDK count. Each comparison adds 0
    // or 1.
    for (const std::string& c : AdCalls()) n += c.ends_with(" show " + format);
    return n;
  }
};

TEST(AppOpenAds, TheRemoteModeChoosesTheSourceOnEveryTier) {
  struct Case {
    int mode;
    int ram;
    const char* shown;  // sdk whose app-open ad shows, "" none
    bool timeScaleOne;
  } cases[] = {{1, 6144, "direct", false}, {2, 6144, "mediation", false}, {2, 2048, "direct", true},
               {1, 2048, "direct", false}, {0, 6144, "", false},          {3, 6144, "", false}};
  for (const Case& c : cases) {
    AppOpenRig rig(c.ram);
    rig.Mode(c.mode);
    // Starting from 0 tells a path that writes 1 from the ones that leave the time scale alone.
    rig.rt.time().timeScale = 0.0f;
    rig.ads->ShowAdIfReady();
    rig.Run(0.1);
    EXPECT_EQ(rig.AppOpenOnScreen(), c.shown) << c.mode << " " << c.ram;
    EXPECT_EQ(rig.ads->isAppOpenAdShowing, *c.shown != 0) << c.mode << " " << c.ram;
    // The no-fill event is expected whenever nothing shows, which includes the modes that choose
    // no source.
    EXPECT_EQ(rig.Count("analytics", "appopen_no_fill"), *c.shown ? 0 : 1) << c.mode << " " << c.ram;
    EXPECT_EQ(rig.rt.time().timeScale, c.timeScaleOne ? 1.0f : 0.0f) << c.mode << " " << c.ram;
    EXPECT_EQ(rig.Logged("Dovra :app open RC _ " + std::to_string(c.mode)), 1);
  }
}

TEST(AppOpenAds, ANotificationFromAPlatformThreadIsActedOnByTheNextFrameOnTheMainThread) {
  AppOpenRig rig;
  // Guards loggedOn, because the sink runs on whichever thread logs.
  std::mutex m;
  std::vector<std::thread::id> loggedOn;
  rig.rt.log().AddSink([&](LogLevel, const std::string&) {
    std::lock_guard<std::mutex> lock(m);
    loggedOn.push_back(std::this_thread::get_id());
  });
  const size_t traceBefore = rig.trace.size();
  std::thread platform([&rig] {
    rig.rt.Get<ServiceHub>().localDirectAds().AppStateChanged(true);
    rig.rt.Get<ServiceHub>().localDirectAds().AppStateChanged(false);
  });
  // Joining first puts both notifications in place before the frame that handles them, and lets
  // the checks below read the trace and counters without a race.
  platform.join();
  EXPECT_EQ(rig.trace.size(), traceBefore) << "nothing is touched on the platform thread";
  EXPECT_EQ(rig.ads->appOpenRequests, 0);
  rig.Run(1.0 / 60);
  EXPECT_EQ(rig.Logged("Dovra  : App moved to background."), 1);
  EXPECT_EQ(rig.ads->appOpenRequests, 1);
  EXPECT_EQ(rig.AppOpenOnScreen(), "direct");
  ASSERT_FALSE(loggedOn.empty());
  for (const std::thread::id id : loggedOn) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST(AppOpenAds, TheForegroundAfterTheManagersOwnAdOrTheRateUsLaterButtonShowsNone) {
  AppOpenRig rig;
  rig.ads->ShowInterstitial();
  rig.Run(0.1);
  ASSERT_EQ(rig.ads->adOnScreen(), "interstitial");
  rig.App(true);  // the player leaves in the middle of the interstitial
  rig.App(false);
  EXPECT_EQ(rig.Logged("Dovra  : App moved to foreground from ad, not showing another ad."), 1);
  // The return is turned away before it is counted as a request, so this stays 0.
  EXPECT_EQ(rig.ads->appOpenRequests, 0);
  EXPECT_EQ(rig.ads->StandInAd("close"), true);
  rig.Run(0.1);
  int paid = 0;
  // Counts revenue records over the whole trace; leaving and returning in the middle of the ad
  // must not add a second one.
  for (const Json& r : rig.trace) paid += r.value("type", "") == "attribution" && r.value("call", "") == "ad_revenue";
  EXPECT_EQ(paid, 1) << "the interstitial is reported once";

  rig.App(true);
  rig.App(false);
  EXPECT_EQ(rig.AppOpenOnScreen(), "direct") << "the interstitial's close cleared the flag";
  rig.ads->StandInAd("close");

  rig.ads->backgroundFromAd = true;  // the rate-us prompt's later button
  // The flag does not run out with time: two seconds later it still suppresses the ad. The
  // expected log count of 2 includes the line from the interstitial part above.
  rig.Run(2);
  rig.App(true);
  rig.App(false);
  EXPECT_EQ(rig.AppOpenOnScreen(), "");
  EXPECT_EQ(rig.Logged("Dovra  : App moved to foreground from ad, not showing another ad."), 2);
}

TEST(AppOpenAds, WhileOneIsShowingTheForegroundDoesNothingAndTheAdBreakPanelIsHidden) {
  AppOpenRig rig;
  rig.ads->ShowAdIfReady();
  rig.Run(0.1);
  ASSERT_TRUE(rig.ads->isAppOpenAdShowing);
  // A marker value. A request that goes on to choose an ad sets TryGain back to 0, so finding 2
  // afterwards proves that the return to the foreground stopped before that point.
  rig.ads->TryGain = 2;
  GameObject* panel = rig.ads->AdBreak.get();
  ASSERT_NE(panel, nullptr);
  panel->SetActive(true);
  rig.App(true);
  EXPECT_FALSE(panel->activeSelf());
  // Shown again because the move to the background has just hidden it; the return must hide it on
  // its own account.
  panel->SetActive(true);
  rig.App(false);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(rig.ads->TryGain, 2);
  EXPECT_EQ(rig.Shows("app_open"), 1);
  // The second request is counted even though it shows nothing: one from ShowAdIfReady and one
  // from the return.
  EXPECT_EQ(rig.ads->appOpenRequests, 2);
}

TEST(AppOpenAds, TheDirectAdReloadsOneSecondAfterItClosesOrFailsToDisplay) {
  for (const char* action : {"close", "fail"}) {
    AppOpenRig rig;
    rig.ads->ShowAdIfReady();
    rig.Run(0.1);
    // Taken before the action, since the one-second delay is measured from here. The runs below
    // add up to 1.6 s, enough to see the reload.
    const double closedAt = rig.rt.time().realtimeSinceStartup;
    ASSERT_TRUE(rig.ads->StandInAd(action));
    rig.Run(0.1);
    EXPECT_FALSE(rig.ads->isAppOpenAdShowing) << action;
    rig.Run(1.5);
    int loads = 0;
    double last = -1;
    // Expects two loads, the start-up one and the reload. Trace records are in time order, so last
    // ends up as the time of the reload.
    for (const Json& r : rig.trace)
      if (r.value("type", "") == "ad" && r.value("sdk", "") == "direct" && r.value("call", "") == "load" && r.value("format", "") == "app_open")
        ++loads, last = r["rt"].get<double>();
    EXPECT_EQ(loads, 2) << action;
    EXPECT_NEAR(last - closedAt, 1.0, 0.02) << action;
    EXPECT_TRUE(rig.ads->isDirectAppOpenReady()) << action;
  }
}

TEST(AppOpenAds, MediationLoadFailuresReloadTwiceAtOnceUntilTheNextRequest) {
  AppOpenRig rig(6144, {{"mediation", {{"app_open", {{"fill", false}}}}}});
  auto loads = [&rig] {
    int n = 0;
    for (const std::string& c : rig.AdCalls("mediation")) n += c == "mediation load app_open";
    return n;
  };
  // One first load plus two immediate reloads. TryGain counts the reloads and stops them at 2.
  EXPECT_EQ(loads(), 3);
  EXPECT_EQ(rig.ads->TryGain, 2);
  rig.Mode(2);
  rig.ads->ShowAdIfReady();  // falls back to the direct ad, and the count starts again
  EXPECT_EQ(rig.ads->TryGain, 0);
  rig.ads->StandInAd("close");
  // With the count back at 0, a new load that fails may again be followed by two reloads: 3 + 3 =
  // 6.
  rig.ads->InitializedEventAppopen();
  rig.Run(3);
  EXPECT_EQ(loads(), 6);
}

TEST(AppOpenAds, WithoutTheServicesInitializerTheRequestIsSkippedWithItsWarning) {
  // Without the initializer there is no mode to read. The ten seconds still let the ads load, so
  // the empty screen comes from the skip and not from a lack of fill.
  AdRig rig(6144, Json::object(), /*withCloud=*/false);
  rig.Run(10);
  rig.ads->ShowAdIfReady();
  EXPECT_EQ(rig.Logged("[AdManager] App Open skipped: Cloud is not ready."), 1);
  EXPECT_EQ(rig.Screen().Current(), nullptr);
}

TEST(ResumeInterstitial, ShowsTheMediationUnitOrFallsBackToTheDirectOne) {
  AppOpenRig rig(6144, {{"mediation", {{"resume_interstitial", {{"fill", false}}}}}});
  rig.ads->ShowInterstitialResume();
  rig.Run(0.1);
  EXPECT_EQ(rig.Logged("Resume interstitial not available - not showing any ad"), 1);
  // The direct resume ad is not loaded at start-up, which is why the first show found neither
  // source. It has to be asked for, then given time to load.
  rig.ads->RequestResumeInterstitial();
  rig.Run(1);
  ASSERT_TRUE(rig.ads->isResumeInterstitialReady());
  rig.ads->ShowInterstitialResume();
  rig.Run(0.1);
  EXPECT_EQ(rig.Logged("Showing Direct resume interstitial as failover"), 1);
  ASSERT_NE(rig.Screen().Current(), nullptr);
  EXPECT_EQ(rig.Screen().Current()->format, "resume_interstitial");
}

TEST(ResumeInterstitial, APaidMediationResumeImpressionIsReportedOnce) {
  AppOpenRig rig;
  // The load below uses the plain interstitial format, so the unit id is what marks this ad as the
  // resume one.
  rig.rt.Get<ServiceHub>().localMediationAds().SetResumeInterstitialUnit(rig.ads->ResumeInterstitial_ID);
  rig.ads->ResumeInitializeInterstitialAds();
  // The second call must not add a second set of handlers, or the single impression would be
  // reported twice.
  rig.ads->ResumeInitializeInterstitialAds();
  rig.rt.Get<ServiceHub>().mediationAds().LoadAd(mediation::AdFormat::Interstitial, rig.ads->ResumeInterstitial_ID);
  rig.Run(1);
  rig.ads->ShowInterstitialResume();
  rig.Run(0.1);
  int paid = 0;
  for (const Json& r : rig.trace) paid += r.value("type", "") == "insight" && r.value("call", "") == "impression";
  EXPECT_EQ(paid, 1);
  EXPECT_EQ(rig.Count("analytics", "ad_impression"), 1);
}

}  // namespace
}  // namespace dovra
