// Banners and the medium rectangle: which view ShowBanner, HideBanner, ShowBigBanner and
// HideBigBanner act on (device tier, the direct-first remote switch), the one-shot banner,
// DirectBigBannner on a panel, failed loads and the paid impressions of each view.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "game/ads/direct_big_bannner.h"
#include "tests/game/ads/ad_rig.h"

namespace dovra {
namespace {

using Seen = std::set<std::string>;

// The views the player sees now: loaded and on screen, as "sdk format".
Seen OnScreen(AdRig& rig) {
  // A set makes the comparison exact but free of order: an extra view fails a case just as a
  // missing one does.
  Seen out;
  ServiceHub& hub = rig.rt.Get<ServiceHub>();
  // Both flags are needed, because a view can be loaded while hidden, or asked to show before it
  // has loaded. The format is the first half of the key.
  for (const auto& [key, v] : hub.localMediationAds().Views())
    if (v.loaded && v.shown) out.insert(std::string("mediation ") + mediation::FormatKey(key.first));
  for (const auto& b : hub.localDirectAds().Banners())
    if (b.loaded && b.shown) out.insert(std::string("direct ") + direct::FormatKey(b.format));
  return out;
}

Json DirectFirst(bool on) { return {{"cloud", {{"values", {{"Is_Show_Direct_First", on}}}}}}; }

TEST(AdManagerBanner, EachOperationActsOnTheViewOfTheChosenSource) {
  struct Case {
    const char* name;
    int ram;
    bool directFirst;
    // Each field is the full picture after its step, and the steps run in order on one rig. In the
    // first row the big banner joins the banner, HideBigBanner takes away just the MREC, and
    // HideBanner leaves nothing.
    Seen afterStart, afterShowBanner, afterShowBigBanner, afterHideBigBanner, afterHideBanner;
  } cases[] = {
      {"mediation first", 6144, false, {}, {"mediation banner"}, {"mediation banner", "mediation mrec"}, {"mediation banner"}, {}},
      {"direct first", 6144, true, {"direct banner"}, {"direct banner"}, {"direct banner", "direct big_banner"}, {"direct banner"}, {}},
      {"low-memory device", 2048, false, {"direct banner"}, {"direct banner"}, {"direct banner", "direct big_banner"},
       {"direct banner"}, {}},
  };
  for (const Case& c : cases) {
    AdRig rig(c.ram, DirectFirst(c.directFirst));
    rig.Run(16);  // every view created and loaded
    EXPECT_EQ(OnScreen(rig), c.afterStart) << c.name << ": the direct adaptive banner shows from its load";
    rig.ads->ShowBanner();
    rig.Run(0.5);
    EXPECT_EQ(OnScreen(rig), c.afterShowBanner) << c.name;
    rig.ads->ShowBigBanner(false);
    rig.Run(0.5);
    EXPECT_EQ(OnScreen(rig), c.afterShowBigBanner) << c.name;
    rig.ads->HideBigBanner();
    rig.Run(0.5);
    EXPECT_EQ(OnScreen(rig), c.afterHideBigBanner) << c.name;
    EXPECT_EQ(rig.Logged("BIG BANNER hidden!"), 1) << c.name;
    rig.ads->HideBanner();
    rig.Run(0.5);
    EXPECT_EQ(OnScreen(rig), c.afterHideBanner) << c.name;
    EXPECT_FALSE(rig.ads->IsBannerShow) << c.name;
  }
}

TEST(AdManagerBanner, ShowBannerShowsOnceUntilHideBannerAlsoWhenItCameBeforeTheBannerExisted) {
  AdRig rig;
  rig.ads->ShowBanner();  // before the mediation SDK is ready: there is no view to show yet
  EXPECT_TRUE(rig.ads->IsBannerShow);
  // Long enough for the banner to be created and loaded, so the empty screen below is due to the
  // flag and not to a missing ad.
  rig.Run(8);
  rig.ads->ShowBanner();
  rig.Run(0.5);
  EXPECT_EQ(OnScreen(rig), Seen{}) << "the earlier call made this one do nothing";
  auto shows = [&] {
    int n = 0;
    for (const std::string& c : rig.AdCalls("mediation")) n += c == "mediation show banner";
    return n;
  };
  // This one is the early call, which reached the SDK although there was no view; the second call
  // was stopped by IsBannerShow.
  EXPECT_EQ(shows(), 1);
  // Hiding clears the flag. Of the two calls that follow, the first shows the banner and the
  // second does nothing, so the total becomes 2, not 3.
  rig.ads->HideBanner();
  rig.ads->ShowBanner();
  rig.ads->ShowBanner();
  rig.Run(0.5);
  EXPECT_EQ(OnScreen(rig), Seen{"mediation banner"});
  EXPECT_EQ(shows(), 2);
  EXPECT_EQ(rig.Logged("Dovra : Showing Mediation Banner"), 2);
  // Follows the show requests, not what was seen: the early call counts although no banner
  // appeared.
  EXPECT_EQ(rig.Count("conversion", "ad_view"), 2);
}

TEST(AdManagerBanner, TheDirectSwitchTurnedOnAfterStartUpAsksForTheAdaptiveBannerThatWasNeverCreated) {
  AdRig rig(6144, DirectFirst(false));
  rig.Run(16);
  // The switch is read at each call, not just at start-up. ShowBanner therefore takes the direct
  // path, logs and sets its flag, but has no adaptive view to show.
  CloudInitializer::instance(rig.rt)->IsShowDirectFirst = true;
  rig.ads->ShowBanner();
  rig.ads->ShowBigBanner(false);
  rig.Run(0.5);
  EXPECT_TRUE(rig.ads->IsBannerShow);
  EXPECT_EQ(rig.ads->AdeptivebannerView, nullptr);
  EXPECT_EQ(OnScreen(rig), Seen{"direct big_banner"}) << "the big banner was created on every tier";
  EXPECT_EQ(rig.Logged("Dovra : Showing Direct Adeptive Banner"), 1);
}

TEST(AdManagerBanner, APanelWithDirectBigBannnerShowsTheBigBannerWhileItIsEnabled) {
  for (const int ram : {6144, 2048}) {
    AdRig rig(ram);
    rig.Run(16);
    GameObject* panel = rig.rt.CreateObject("Panel");
    // Adding the component to an active panel already shows the big banner, before the first round
    // begins.
    panel->AddComponent<DirectBigBannner>();
    const Seen big = {ram == 2048 ? "direct big_banner" : "mediation mrec"};
    // On the low tier the direct adaptive banner is on screen from its load and must survive the
    // hiding of the big one. At 6144 MB nobody called ShowBanner, so there is none.
    const Seen banner = ram == 2048 ? Seen{"direct banner"} : Seen{};
    for (int round = 0; round < 2; ++round) {
      rig.Run(0.5);
      Seen want = banner;
      want.insert(big.begin(), big.end());
      EXPECT_EQ(OnScreen(rig), want) << ram << " round " << round;
      panel->SetActive(false);
      rig.Run(0.5);
      EXPECT_EQ(OnScreen(rig), banner) << ram << " round " << round;
      panel->SetActive(true);
    }
    EXPECT_EQ(DirectBigBannner::instance(rig.rt), panel->GetComponent<DirectBigBannner>());
    // Three shows: one when the component is added and one for each of the two reactivations, the
    // last of which ends the loop. Hiding happens once a round, hence 2.
    EXPECT_EQ(rig.Logged("Show Big Banner AD with instance"), 3) << ram;
    EXPECT_EQ(rig.Logged("Hide Big Banner AD with instance"), 2) << ram;
  }
}

TEST(AdManagerBanner, TheMrecBeforeTheMediationSdkIsReadyShowsNothingAndSaysSo) {
  // The SDK never reports ready, so waiting longer would not change the result.
  AdRig rig(6144, {{"mediation", {{"init", "never"}}}});
  rig.Run(8);
  rig.ads->ShowBigBanner(false);
  rig.Run(0.5);
  EXPECT_EQ(OnScreen(rig), Seen{});
  // The attempt is logged before readiness is checked, so both lines appear for one call.
  EXPECT_EQ(rig.Logged("ATTEMPTING TO SHOW MREC"), 1);
  EXPECT_EQ(rig.Logged("[AdManager] ShowMrec skipped - MediationSdk not initialized yet."), 1);
}

TEST(AdManagerBanner, FailedLoadsAreLoggedAndNothingShowsOrPays) {
  // The banner has its own error text and the MREC has none, so the log lines below expect
  // "Nothing here" for one and the default "No fill" for the other.
  const Json services = {{"mediation", {{"banner", {{"fill", false}, {"error", "Nothing here"}}}, {"mrec", {{"fill", false}}}}},
                         {"direct", {{"banner", {{"fill", false}}}, {"big_banner", {{"fill", false}}}}}};
  for (const bool directFirst : {false, true}) {
    Json s = services;
    // The update replaces whole top-level keys. DirectFirst brings just "cloud", so the mediation
    // and direct settings stay as they are.
    s.update(DirectFirst(directFirst));
    AdRig rig(6144, s);
    rig.Run(16);
    rig.ads->ShowBanner();
    rig.ads->ShowBigBanner(false);
    rig.Run(1);
    EXPECT_EQ(OnScreen(rig), Seen{}) << directFirst;
    int paid = 0;
    for (const Json& r : rig.trace) paid += r.value("type", "") == "ad" && r.value("call", "") == "revenue";
    EXPECT_EQ(paid, 0) << directFirst;
    if (directFirst) {
      // One line from the adaptive banner and one from the big banner: the text is the same for
      // both and names no unit.
      EXPECT_EQ(rig.Logged("Banner view failed to load an ad with error : No fill"), 2);
    } else {
      EXPECT_EQ(rig.Logged("Banner ad failed to load: dovra-mediation-banner with error: Nothing here"), 1);
      EXPECT_EQ(rig.Logged("[MEDIATION][MREC] Failed: dovra-mediation-mrec | No fill"), 1);
    }
  }
}

TEST(AdManagerBanner, EachViewsPaidImpressionReachesTheReceiversWithItsAdTypeOnce) {
  struct Case {
    const char* name;
    int ram;
    bool directFirst, big;
    std::string unit;
    int adType;
    const char* paidLine;
  } cases[] = {
      {"mediation banner", 6144, false, false, "dovra-mediation-banner", 5, "Banner ad Paid: dovra-mediation-banner"},
      {"mediation MREC", 6144, false, true, "dovra-mediation-mrec", 10, nullptr},
      {"direct adaptive banner", 6144, true, false, "dovra-direct-banner", 5, "Banner view paid 2000 USD."},
      {"direct big banner", 2048, false, true, "dovra-direct-big-banner", 10, "Banner view paid 2000 USD."},
  };
  for (const Case& c : cases) {
    AdRig rig(c.ram, DirectFirst(c.directFirst));
    rig.Run(16);
    if (!c.big) rig.ads->HideBanner();  // the direct banner has paid already on its own load
    // Cleared after start-up and after the hiding above, so the counts below cover the single show
    // that follows.
    rig.trace.clear();
    rig.log.clear();
    if (c.big) rig.ads->ShowBigBanner(false);
    else rig.ads->ShowBanner();
    rig.Run(1);
    int insight = 0, attribution = 0;
    for (const Json& r : rig.trace) {
      const std::string type = r.value("type", "");
      const std::string payload = r.contains("payload") ? r["payload"].dump() : "";
      // Matching on the unit id keeps out impressions of other views. The ids do not contain one
      // another, so a plain substring search is enough; a record without a payload matches
      // nothing.
      if (type == "insight" && r.value("call", "") == "impression" && payload.find(c.unit) != std::string::npos) ++insight;
      if (type == "attribution" && r.value("call", "") == "ad_revenue" && payload.find(c.unit) != std::string::npos) ++attribution;
    }
    EXPECT_EQ(insight, 1) << c.name;
    EXPECT_EQ(attribution, 1) << c.name;
    EXPECT_EQ(rig.Logged("Ad Revenue Paid for " + c.unit + ", Ad Type: " + std::to_string(c.adType)), 1) << c.name;
    if (c.paidLine) {
      EXPECT_EQ(rig.Logged(c.paidLine), 1) << c.name;
    }
    // Expected just where mediation serves the ad: the first two rows give 1, the direct ones 0.
    EXPECT_EQ(rig.Count("analytics", "ad_impression"), c.ram == 6144 && !c.directFirst ? 1 : 0) << c.name;
  }
}

TEST(AdManagerBanner, TheManagerDestroysBothDirectViewsWhenItGoes) {
  // The low tier is used because it creates both direct views; at 6144 MB with the switch off
  // there would be no adaptive one to destroy.
  AdRig rig(2048);
  rig.Run(16);
  rig.rt.Destroy(&rig.ads->gameObject());
  // Gives the destruction a few frames to take effect. The manager pointer in the rig must not be
  // used from here on.
  rig.Run(0.1);
  const auto calls = rig.AdCalls("direct");
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "direct destroy banner"), 1);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "direct destroy big_banner"), 1);
  EXPECT_TRUE(rig.rt.Get<ServiceHub>().localDirectAds().Banners().empty());
}

}  // namespace
}  // namespace dovra
