// Rewarded ads: the reward runs once and only after the SDK says it was earned; every request
// that ends without it gives the caller its play back.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/ads/mediation_reward_event.h"
#include "game/services/cloud_events_manager.h"
#include "tests/game/ads/ad_rig.h"

namespace dovra {
namespace {

struct Rewarded : ::testing::Test {
  void Start(int ram, const Json& services = Json::object(), bool directFirst = false) {
    rig = std::make_unique<AdRig>(ram, services);
    rig->Run(12);
    CloudInitializer::instance(rig->rt)->IsShowDirectFirst = directFirst;
    breakPanel = rig->rt.Find("Services/AdCanvas/AdBreak");
  }
  // A request as the level's ammunition button makes it: the game paused right after.
  void Request() {
    rig->ads->ShowRewardedAds([this] { ++rewards; }, [this] { ++failures; });
    rig->rt.time().timeScale = 0.0f;
  }
  std::unique_ptr<AdRig> rig;
  GameObject* breakPanel = nullptr;
  int rewards = 0, failures = 0;
};

TEST_F(Rewarded, MediationFirstCoversFiveSecondsWithTheAdBreakThenShowsTheAdAndPaysOnlyTheEarnedReward) {
  Start(6144);
  Request();
  rig->Run(4.9);
  ASSERT_NE(breakPanel, nullptr);
  EXPECT_TRUE(breakPanel->activeSelf());
  EXPECT_EQ(rig->Screen().Current(), nullptr);
  rig->Run(0.2);
  EXPECT_FALSE(breakPanel->activeSelf());
  EXPECT_EQ(rig->rt.time().timeScale, 1.0f);
  ASSERT_NE(rig->Screen().Current(), nullptr);
  EXPECT_EQ(rig->Screen().Current()->sdk, "mediation");
  EXPECT_EQ(rig->Count("analytics", "rewarded_mediation_filled"), 1);
  EXPECT_EQ(rig->Count("conversion", "rewarded_ad_opportunity"), 1);
  const auto calls = rig->AdCalls("mediation");
  EXPECT_NE(std::find(calls.begin(), calls.end(), "mediation load rewarded"), calls.end());
  EXPECT_EQ(rewards, 0) << "nothing before the SDK says the reward was earned";
  rig->Screen().Act(ads::ScreenAction::Reward);
  rig->Screen().Act(ads::ScreenAction::Reward);
  EXPECT_EQ(rewards, 1);
  rig->Screen().Act(ads::ScreenAction::Close);
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(rig->Logged("REWARD GIVEN!"), 1);
  EXPECT_FALSE(rig->ads->isInInterstitial);
}

TEST_F(Rewarded, AnAdThatEndsWithoutItsRewardRunsTheFailureActionOnceAndUnpauses) {
  for (const ads::ScreenAction end : {ads::ScreenAction::Close, ads::ScreenAction::Fail}) {
    rewards = failures = 0;
    Start(6144);
    Request();
    rig->Run(5.1);
    rig->rt.time().timeScale = 0.0f;
    ASSERT_NE(rig->Screen().Current(), nullptr);
    rig->Screen().Act(end);
    EXPECT_EQ(rig->rt.time().timeScale, 1.0f);
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(failures, 1);
    rig->Run(120);
    EXPECT_EQ(failures, 1) << "no later load failure or close runs it again";
    EXPECT_FALSE(rig->ads->rewardedRequestPending());
  }
}

TEST_F(Rewarded, AShowThatFailsGivesPlayBack) {
  Start(6144, {{"mediation", {{"rewarded", {{"show_fails", true}}}}}});
  Request();
  rig->Run(5.5);
  EXPECT_EQ(rig->Screen().Current(), nullptr);
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(rig->rt.time().timeScale, 1.0f);
}

TEST_F(Rewarded, NoAdOnEitherSourceEndsTheRequestOnEveryPath) {
  const Json none = {{"mediation", {{"rewarded", {{"fill", false}}}}}, {"direct", {{"rewarded", {{"fill", false}}}}}};
  struct Case {
    const char* what;
    int ram;
    bool directFirst, online;
    double endsAfter;
    int noFillEvents;
  } cases[] = {
      {"mediation first, direct tried", 6144, false, true, 7.0, 1},
      {"mediation first, offline", 6144, false, false, 5.0, 0},
      {"direct first on a capable device", 6144, true, true, 7.0, 0},
      {"direct only on a low device", 2048, false, true, 7.0, 1},
  };
  for (const Case& c : cases) {
    rewards = failures = 0;
    Start(c.ram, none, c.directFirst);
    rig->rt.Get<Device>().SetOnline(c.online);
    Request();
    rig->Run(c.endsAfter - 0.1);
    EXPECT_EQ(failures, 0) << c.what;
    rig->Run(0.2);
    EXPECT_EQ(failures, 1) << c.what;
    EXPECT_EQ(rig->rt.time().timeScale, 1.0f) << c.what;
    EXPECT_FALSE(breakPanel->activeSelf()) << c.what;
    EXPECT_EQ(rig->Count("analytics", "rewarded_no_fill"), c.noFillEvents) << c.what;
    EXPECT_EQ(rig->Screen().Current(), nullptr) << c.what;
  }
}

TEST_F(Rewarded, SdksThatNeverStartLeaveThePlayerWaitingSevenSecondsAtMost) {
  Start(6144, {{"mediation", {{"init", "never"}}}, {"direct", {{"init", "never"}}}});
  Request();
  rig->Run(7.1);
  EXPECT_EQ(failures, 1);
  EXPECT_FALSE(breakPanel->activeSelf());
  EXPECT_EQ(rig->rt.time().timeScale, 1.0f);
}

TEST_F(Rewarded, ALowDeviceShowsTheDirectAdNineSecondsAfterTheRequest) {
  Start(2048);
  Request();
  rig->Run(8.9);
  EXPECT_EQ(rig->Screen().Current(), nullptr);
  rig->Run(0.2);
  ASSERT_NE(rig->Screen().Current(), nullptr);
  EXPECT_EQ(rig->Screen().Current()->sdk, "direct");
  EXPECT_EQ(rig->Count("analytics", "rewarded_direct_filled"), 1);
  EXPECT_TRUE(rig->ads->isInInterstitial);
  rig->Screen().Act(ads::ScreenAction::Reward);
  EXPECT_FALSE(rig->ads->isInInterstitial);
  rig->Screen().Act(ads::ScreenAction::Close);
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(rig->Logged("Rewarded ad granted a reward: 10 coins"), 1);
}

TEST_F(Rewarded, DirectFirstWithTheDirectAdMissingShowsMediationWithoutTheOpportunityReport) {
  Start(6144, {{"direct", {{"rewarded", {{"fill", false}}}}}}, true);
  Request();
  rig->Run(7.1);
  ASSERT_NE(rig->Screen().Current(), nullptr);
  EXPECT_EQ(rig->Screen().Current()->sdk, "mediation");
  EXPECT_EQ(rig->Count("conversion", "rewarded_ad_opportunity"), 0);
}

TEST_F(Rewarded, TwoRequestsInARowShowOneAdAndOnlyTheLatestCallerIsRewarded) {
  Start(6144);
  int first = 0, second = 0;
  rig->ads->ShowRewardedAds([&] { ++first; });
  rig->Run(1);
  rig->ads->ShowRewardedAds([&] { ++second; });
  rig->Run(4.2);
  rig->Run(10);
  const auto calls = rig->AdCalls("mediation");
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "mediation show rewarded"), 1);
  rig->Screen().Act(ads::ScreenAction::Reward);
  rig->Screen().Act(ads::ScreenAction::Close);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(rig->ads->rewardedRequests, 2);
}

TEST_F(Rewarded, MediationReloadFailuresBackOffAndRunNoCallersAction) {
  Start(6144, {{"mediation", {{"rewarded", {{"outcomes", {"fill"}}, {"fill", false}}}}}});
  rig->ads->ShowRewardedAds([this] { ++rewards; }, [this] { ++failures; });
  rig->Run(5.1);
  rig->Screen().Act(ads::ScreenAction::Reward);
  rig->Screen().Act(ads::ScreenAction::Close);
  rig->rt.time().timeScale = 0.0f;  // the player paused afterwards
  rig->Run(2);
  EXPECT_EQ(rig->rt.time().timeScale, 0.0f) << "a reload failure does not unpause the game";
  rig->rt.time().timeScale = 1.0f;
  rig->Run(100);
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(failures, 0);
  EXPECT_GE(rig->ads->retryAttempt1, 5);
}

TEST_F(Rewarded, ACallerGoneBeforeItsAdEndsIsNotCalled) {
  Start(6144);
  GameObject* caller = rig->rt.CreateObject("Caller");
  auto* owner = caller->AddComponent<CloudEventsManager>();  // any component stands for the caller
  rig->ads->ShowRewardedAds([ref = Ref<CloudEventsManager>(owner), this] {
    if (ref) ++rewards;
  });
  rig->Run(5.1);
  rig->rt.Destroy(caller);
  rig->Run(0.1);
  rig->Screen().Act(ads::ScreenAction::Reward);
  rig->Screen().Act(ads::ScreenAction::Close);
  EXPECT_EQ(rewards, 0);
  EXPECT_FALSE(rig->ads->rewardedRequestPending());
}

}  // namespace
}  // namespace dovra

namespace dovra {
namespace {

TEST_F(Rewarded, AnAdShownByTheRewardEventComponentPaysNoCallersRewardAndIsReloaded) {
  Start(6144);
  GameObject* o = rig->rt.CreateObject("RewardEvent");
  auto* ev = o->AddComponent<MediationRewardEvent>();
  rig->Run(1);
  rig->ads->ShowRewardedAds([this] { ++rewards; });
  rig->Run(5.1);
  rig->Screen().Act(ads::ScreenAction::Reward);
  rig->Screen().Act(ads::ScreenAction::Close);
  EXPECT_EQ(rewards, 1);
  rig->Run(1);
  ev->ShowRewardedAds();
  rig->Run(0.1);
  ASSERT_NE(rig->Screen().Current(), nullptr);
  rig->Screen().Act(ads::ScreenAction::Reward);
  rig->Screen().Act(ads::ScreenAction::Close);
  EXPECT_EQ(rewards, 1) << "the earlier caller is not paid again";
  rig->Run(1);
  EXPECT_TRUE(rig->ads->IsRewardedAdReady());
}

}  // namespace
}  // namespace dovra
