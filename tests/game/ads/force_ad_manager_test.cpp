// The forced interstitial's timer and countdown outside a full scene: remote values not yet
// fetched, no ad manager, a paused game.
#include <gtest/gtest.h>

#include "engine/runtime/runtime.h"
#include "engine/scene/game_object.h"
#include "game/ads/force_ad_manager.h"
#include "game/drone/controller_ui_handler.h"
#include "game/game_types.h"
#include "game/services/cloud_initializer.h"

namespace dovra {
namespace {

// Builds a bare runtime holding only the objects the forced interstitial needs, then steps it at
// 60 frames a second while the tests set the play flag and time scale by hand. With the cloud
// object present the interval comes from its unfetched value; without it the scene's 30 seconds
// apply. The runtime owns every object, so the raw pointers are good only as long as the rig.
struct ForceRig {
  explicit ForceRig(bool withCloud) : rt(Def()) {
    rt.log().SetConsoleEnabled(false);
    if (withCloud) {
      GameObject* c = rt.CreateObject("Services");
      c->SetActive(false);
      // Never started, so its remote values stay as created (GetShowAdValue -1).
      c->AddComponent<CloudInitializer>();
      // Set by hand, because the component on the inactive object never starts.
      rt.GetStatics<CloudInitializer::Statics>().instance = c->GetComponent<CloudInitializer>();
    }
    controls = rt.CreateObject("Controls")->AddComponent<Controller_UI_Handler>();
    GameObject* o = rt.CreateObject("ForceAdManager");
    // Kept inactive until warningPanel is assigned, so the manager does not start without its
    // panel.
    o->SetActive(false);
    force = o->AddComponent<ForceAdManager>();
    panel = rt.CreateObject("Warning");
    force->warningPanel = panel;
    o->SetActive(true);
  }
  static RuntimeDef Def() {
    RuntimeDef def;
    def.registerTypes = RegisterGameTypes;
    return def;
  }
  void Run(double seconds) {
    // Adding 0.5 rounds to the nearest frame: 3.05 s gives 183 frames even if the product falls
    // just below.
    for (int i = 0; i < static_cast<int>(seconds * 60.0 + 0.5); ++i) rt.Frame(1.0 / 60.0);
  }
  Runtime rt;
  Controller_UI_Handler* controls = nullptr;
  ForceAdManager* force = nullptr;
  GameObject* panel = nullptr;
};

TEST(ForceAdManager, WithoutTheServicesTheSceneIntervalIsCountedOnlyWhilePlayRunsAndNotWhilePaused) {
  ForceRig rig(false);
  rig.Run(1);
  EXPECT_FALSE(rig.panel->activeSelf()) << "hidden at start";
  EXPECT_FLOAT_EQ(rig.force->timer, 30.0f) << "not counted before play starts";
  rig.force->isGameStarted = true;
  rig.Run(20);
  rig.rt.time().timeScale = 0.0f;
  rig.Run(30);
  // 30 minus the 20 s played; the 30 s at time scale 0 take nothing off.
  EXPECT_NEAR(rig.force->timer, 10.0f, 0.05f);
  EXPECT_FALSE(rig.force->isAdScheduled);
  rig.rt.time().timeScale = 1.0f;
  // Brings the counted time to 29.05 s, so the countdown is already under way with about 0.95 s
  // left.
  rig.Run(9.05);
  ASSERT_TRUE(rig.force->isAdScheduled);
  EXPECT_TRUE(rig.panel->activeSelf());
  rig.controls->IsGunFire = true;
  rig.rt.time().timeScale = 0.0f;  // a pause does not hold a countdown under way
  rig.Run(3.05);
  EXPECT_FALSE(rig.panel->activeSelf());
  EXPECT_FALSE(rig.controls->IsGunFire) << "the gun stops even without an ad manager";
  EXPECT_EQ(rig.force->forcedAds, 0) << "no ad manager: nothing asked for";
  EXPECT_FALSE(rig.force->isAdScheduled);
  EXPECT_FLOAT_EQ(rig.force->timer, 30.0f);
}

TEST(ForceAdManager, RemoteValuesNotYetFetchedStartTheCountdownOnTheFirstCountingFrame) {
  ForceRig rig(true);
  rig.Run(1.0 / 60);
  EXPECT_FLOAT_EQ(rig.force->adInterval, -1.0f);
  EXPECT_FALSE(rig.force->isAdScheduled);
  // With an interval of -1 there is nothing to wait for, yet the countdown still needs this flag.
  rig.force->isGameStarted = true;
  rig.Run(1.0 / 60);
  EXPECT_TRUE(rig.force->isAdScheduled);
  EXPECT_TRUE(rig.panel->activeSelf());
}

}  // namespace
}  // namespace dovra
