/*
 * Follows the star prompt through its timed steps. A choice hides the prompt, shows the thanks
 * panel and stores the rating flag at once; four or five stars open the store page half a second
 * later, and the thanks panel closes after that. The waits run on the scaled game clock, which the
 * tests advance frame by frame.
 */
#include "game/menu/rate_us.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/platform/device.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/game_object.h"
#include "game/game_types.h"
#include "game/level/pref_keys.h"

namespace dovra {
namespace {

struct Prompt {
  Runtime rt{Def()};
  Rate_Us* rate = nullptr;
  // This initializer and the next use rt, so rt has to stay declared above them: members are
  // initialized in declaration order.
  GameObject* panel = rt.CreateObject("RatePanel");
  GameObject* thanks = rt.CreateObject("Thanks");

  Prompt() {
    thanks->SetActive(false);
    rate = rt.CreateObject("RateUs")->AddComponent<Rate_Us>();
    rate->ratePanel = panel;
    rate->thanksPanel = thanks;
    rate->StoreDetailsUrl = "market://details";
    rate->PackageId = "com.dovra.dronestrike";
    rt.Frame(0.02);
  }
  // Steps of 0.01 s are fine enough to look at both sides of the half-second wait: no page at 0.45
  // s, one at 0.55 s.
  void Seconds(double s) {
    for (long i = 0, n = std::lround(s / 0.01); i < n; ++i) rt.Frame(0.01);
  }
  size_t Urls() { return rt.Get<Device>().openedUrls().size(); }
  static RuntimeDef Def() {
    RuntimeDef def;
    def.registerTypes = RegisterGameTypes;
    return def;
  }
};

TEST(Rate_Us, FourOrFiveStarsOpenTheStorePageHalfASecondAfterTheChoice) {
  for (int stars : {4, 5}) {
    Prompt p;
    p.rate->OnStarClicked(stars);
    EXPECT_FALSE(p.panel->activeSelf());
    EXPECT_TRUE(p.thanks->activeSelf());
    EXPECT_EQ(p.rt.prefs().GetInt(prefs::kShowRating, 0), 1);
    p.Seconds(0.45);
    EXPECT_EQ(p.Urls(), 0u) << stars;
    p.Seconds(0.1);
    ASSERT_EQ(p.Urls(), 1u) << stars;
    EXPECT_EQ(p.rt.Get<Device>().openedUrls()[0], "market://details?id=com.dovra.dronestrike");
    p.Seconds(2.0);
    EXPECT_FALSE(p.thanks->activeSelf());
  }
}

TEST(Rate_Us, ThreeStarsOpenNoPageAndWorkWithoutALevelController) {
  Prompt p;
  p.rate->OnStarClicked(3);
  // Long enough for both waits to run out, so a count of 0 means that no page is coming, not that
  // it is late.
  p.Seconds(3.0);
  EXPECT_EQ(p.Urls(), 0u);
  EXPECT_EQ(p.rt.prefs().GetInt(prefs::kShowRating, 0), 1);
  EXPECT_FALSE(p.thanks->activeSelf());
}

TEST(Rate_Us, TheWaitsStandStillWhileTheGameIsPaused) {
  Prompt p;
  p.rt.time().timeScale = 0.0f;
  p.rate->OnStarClicked(5);
  // A second of frames at scale 0 adds nothing to the wait. The full half second is still due
  // afterwards, and the 0.6 s below covers it.
  p.Seconds(1.0);
  EXPECT_EQ(p.Urls(), 0u);
  p.rt.time().timeScale = 1.0f;
  p.Seconds(0.6);
  EXPECT_EQ(p.Urls(), 1u);
}

}  // namespace
}  // namespace dovra
