/*
 * Tests the level controller through what it leaves behind: stored values, analytics and
 * conversion events, ad requests, panels and scene loads. The fixture records events and log lines
 * from the start, and its helpers prepare the services, choose a mode and level and create the
 * controller. That order matters, because the controller reads the choice, the stored progress and
 * the remote values when it is created. Tests that run through several cases mostly make a runtime
 * for each, so that neither stored values nor statics pass from one case to the next.
 */
#include "game/level/game_manager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/device.h"
#include "engine/runtime/runtime.h"
#include "game/ads/ad_manager_mediation.h"
#include "game/drone/player_health.h"
#include "game/game_types.h"
#include "game/menu/main_menu_handler.h"
#include "game/services/cloud_initializer.h"
#include "sdk/service_hub.h"

namespace dovra {
namespace {

RuntimeDef GameDef() {
  RuntimeDef def;
  def.registerTypes = RegisterGameTypes;
  return def;
}

// A level controller on its own (no content manager: the reward table gives the number of
// levels), with optional services registered before it is created.
class GameManagerTest : public ::testing::Test {
 protected:
  // The observers are attached before a controller can exist, because some events are sent during
  // its creation.
  GameManagerTest() : rt(GameDef()) {
    rt.log().SetConsoleEnabled(false);
    rt.log().AddSink([this](LogLevel, const std::string& line) { log.push_back(line); });
    rt.Get<ServiceHub>().localCloud().AddAnalyticsObserver(
        [this](const std::string& name, const std::vector<cloud::Parameter>*) { analytics.push_back(name); });
    rt.Get<ServiceHub>().localTracker().AddObserver(
        [this](const std::string& name, const mediation::EventParams& p) {
          // Kept as name=value, for example level_start=45; without a value the part after the
          // sign is empty.
          conversions.push_back(name + "=" + (p.count("value") ? p.at("value") : ""));
        });
  }

  // An initializer that has fetched and activated `values` (over the embedded defaults).
  CloudInitializer& ReadyServices(const Json& values = Json::object()) {
    // The values have to be in place before the initializer is created and begins its fetch.
    rt.Get<ServiceHub>().Configure({{"cloud", {{"values", values}}}});
    auto* ci = rt.CreateObject("Services")->AddComponent<CloudInitializer>();
    Run(1.0);
    EXPECT_TRUE(ci->isInitialized);
    return *ci;
  }
  AdManagerMediation& Ads() { return *rt.CreateObject("Ads")->AddComponent<AdManagerMediation>(); }

  GameManager& Controller(int mode, int level, int levels = 15) {
    // The choice is kept in the menu's statics and must be set first: the controller takes its
    // mode and level from there on creation.
    auto& menu = MainMenuHandler::statics(rt);
    menu.SelectMode = mode;
    menu.SelectLevel = level;
    Json rewards = Json::array();
    // Each level has its own reward, level index 3 paying 103, so a payment shows which entry was
    // used.
    for (int i = 0; i < levels; ++i) rewards.push_back(100 + i);
    // The table goes in as field data, so the controller gets it along with its creation and not
    // afterwards.
    rt.InstantiateDefs(Json::array({{{"name", "GameManager"},
                                     {"components", Json::array({{{"type", "GameManager"},
                                                                  {"fields", {{"LevelReward", rewards}}}}})}}}),
                       "test");
    return *GameManager::Instance(rt);
  }
  void Run(double seconds) {
    // Adding 0.5 rounds to the nearest frame. Without it 4.1 s, whose product with 60 falls just
    // under 246, would run only 245 frames.
    for (int i = 0; i < static_cast<int>(seconds * 60.0 + 0.5); ++i) rt.Frame(1.0 / 60.0);
  }
  // Gives -1 for a value that was never stored, which the tests use to tell absent from 0.
  int Pref(const char* key) { return rt.prefs().GetInt(key, -1); }
  bool Logged(const std::string& line) const {
    for (auto& l : log)
      if (l == line) return true;
    return false;
  }

  Runtime rt;
  std::vector<std::string> log, analytics, conversions;
};

struct SaveCase {
  const char* name;
  int mode, level;
  std::vector<std::pair<const char*, int>> before;  // stored values
  std::vector<std::pair<const char*, int>> after;   // expected stored values (-1: absent)
  int selectMode, selectLevel, cloudLevel;          // cloudLevel -1: unchanged (level + 1)
};

// LevelSave stores level + 1 as progress only if that is more than what is stored: level 4 writes
// 5, but leaves a 7 alone and then opens no mode. In mode 0 the tutorial key follows every win,
// replays included. After the last level of a mode the choice moves to level 0 of the next one;
// after mode 2 it returns to mode 0 and the cycle begins at 46, one past the 3 * 15 = 45 regular
// levels. In the cycle each win adds one, except at INT32_MAX, where adding would overflow.
TEST_F(GameManagerTest, LevelSaveMovesProgressForward) {
  const std::vector<SaveCase> cases = {
      {"first win of level index 4 opens the next mode and free mode", 0, 4, {},
       {{"LevelLocked0", 5}, {"ModeLocked1", 1}, {"ModeLocked3", 1}, {"TutorialKey", 5}}, 0, 5, -1},
      {"a replayed level 4 writes no unlock", 0, 4, {{"LevelLocked0", 7}},
       {{"LevelLocked0", 7}, {"ModeLocked1", -1}, {"ModeLocked3", -1}, {"TutorialKey", 5}}, 0, 5, -1},
      {"a replayed earlier level keeps the unlock but moves the tutorial key", 0, 2, {{"LevelLocked0", 7}},
       {{"LevelLocked0", 7}, {"TutorialKey", 3}}, 0, 3, -1},
      {"mode 1 level 4 opens mode 2", 1, 4, {}, {{"LevelLocked1", 5}, {"ModeLocked2", 1}, {"ModeLocked3", 1}}, 1, 5, -1},
      {"mode 2 level 4 opens free mode only", 2, 4, {}, {{"LevelLocked2", 5}, {"ModeLocked3", 1}, {"ModeLocked4", -1}}, 2, 5,
       -1},
      {"the last level of mode 0 moves to mode 1", 0, 14, {{"LevelLocked0", 14}},
       {{"LevelLocked0", 14}, {"TutorialKey", 0}, {"GameCycle", -1}}, 1, 0, -1},
      {"the last level of mode 2 starts the cycle", 2, 14, {},
       {{"ModeCounting", 3}, {"GameCycle", 1}, {"LevelEvent", 46}, {"TutorialKey", 0}}, 0, 0, 46},
      {"the cycle numbers every win on", 0, 3, {{"GameCycle", 1}, {"LevelEvent", 52}}, {{"LevelEvent", 53}}, 0, 4, 53},
      {"the cycle does not restart at mode 2's end", 2, 14, {{"GameCycle", 1}, {"ModeCounting", 3}, {"LevelEvent", 90}},
       {{"GameCycle", 1}, {"LevelEvent", 91}}, 0, 0, 91},
      {"a stored number at the top of its range stays there", 0, 3, {{"GameCycle", 1}, {"LevelEvent", INT32_MAX}},
       {{"LevelEvent", INT32_MAX}}, 0, 4, INT32_MAX},
  };
  for (const SaveCase& c : cases) {
    SCOPED_TRACE(c.name);
    Runtime r(GameDef());
    // Stored before the controller is created, as it reads them then.
    for (auto& [k, v] : c.before) r.prefs().SetInt(k, v);
    auto& menu = MainMenuHandler::statics(r);
    menu.SelectMode = c.mode;
    menu.SelectLevel = c.level;
    Json rewards = Json::array();
    for (int i = 0; i < 15; ++i) rewards.push_back(100);
    r.InstantiateDefs(Json::array({{{"name", "GM"},
                                    {"components", Json::array({{{"type", "GameManager"},
                                                                 {"fields", {{"LevelReward", rewards}}}}})}}}),
                      "test");
    GameManager* gm = GameManager::Instance(r);
    ASSERT_NE(gm, nullptr);
    // Taken before the save, so that cases outside the cycle can show that the number did not
    // move.
    const int cloudLevelBefore = gm->CloudLevel;
    gm->LevelSave();
    // The default of -1 lets the same comparison check both a stored number and an absent key.
    for (auto& [k, v] : c.after) EXPECT_EQ(r.prefs().GetInt(k, -1), v) << k;
    EXPECT_EQ(menu.SelectMode, c.selectMode);
    EXPECT_EQ(menu.SelectLevel, c.selectLevel);
    EXPECT_EQ(gm->CurMode, c.selectMode);
    EXPECT_EQ(gm->CurrentLevel, c.selectLevel);
    EXPECT_EQ(gm->CloudLevel, c.cloudLevel < 0 ? cloudLevelBefore : c.cloudLevel);
  }
}

TEST_F(GameManagerTest, CreationInTheCycleUsesTheRunningLevelNumber) {
  rt.prefs().SetInt("GameCycle", 1);
  rt.prefs().SetInt("LevelEvent", 52);
  ReadyServices();
  GameManager& gm = Controller(0, 3);
  EXPECT_EQ(gm.GameCycle, 1);
  // In the cycle the number comes from the stored LevelEvent; the chosen mode 0 and level 3 would
  // give 4.
  EXPECT_EQ(gm.CloudLevel, 52);
  EXPECT_EQ(analytics, std::vector<std::string>{"Start_Random_Mode_Level_52"});
  EXPECT_TRUE(conversions.empty());

  gm.Button("Pause");
  gm.Button("Resume");
  gm.TopToContinueBtn();
  EXPECT_EQ(analytics.size(), 1u) << "no button or play-start events in the cycle";
}

TEST_F(GameManagerTest, CreationWithoutAStoredLevelEventInTheCycleReads46) {
  rt.prefs().SetInt("GameCycle", 1);
  EXPECT_EQ(Controller(0, 0).CloudLevel, 46);
}

// The cases lie on both sides of the limit: level index 4 still has 250, while index 5 takes the
// 400 from the services. Mode 1 at index 0 shows that a low level alone is not enough.
TEST_F(GameManagerTest, DroneHealthIs250InTheFirstFiveLevelsOfModeZeroOnly) {
  struct Case { int mode, level, expected; };
  for (Case c : {Case{0, 3, 250}, Case{0, 4, 250}, Case{0, 5, 400}, Case{1, 0, 400}, Case{2, 7, 400}}) {
    SCOPED_TRACE(std::to_string(c.mode) + "/" + std::to_string(c.level));
    Runtime r(GameDef());
    auto* ci = r.CreateObject("Services")->AddComponent<CloudInitializer>();
    ci->PlayerHealthValue = 400;
    MainMenuHandler::statics(r).SelectMode = c.mode;
    MainMenuHandler::statics(r).SelectLevel = c.level;
    auto* gm = r.CreateObject("GM")->AddComponent<GameManager>();
    EXPECT_EQ(gm->PlayerHealthValue, c.expected);
    EXPECT_EQ(gm->SharedMaxHealth, c.expected);
  }
}

// The initializer still reports that it is done when offline, so the controller has to look at the
// connection itself. Mode 1 is outside the levels with fixed health, so 250 here means that the
// 400 was not copied.
TEST_F(GameManagerTest, OfflineCreationSendsNothingAndCopiesNothing) {
  rt.Get<Device>().SetOnline(false);
  ReadyServices({{"Player_Health_Value", 400}});
  GameManager& gm = Controller(1, 2);
  EXPECT_TRUE(analytics.empty());
  EXPECT_TRUE(conversions.empty());
  EXPECT_EQ(gm.GetAdShowValue, 0);
  EXPECT_EQ(gm.RateUsPanelValue, 0);
  EXPECT_EQ(gm.ShowNewDronePanelValue, 0);
  EXPECT_EQ(gm.PlayerHealthValue, 250);
}

// At the start the value is mode * 15 + level + 1 with indices from zero: 2 * 15 + 14 + 1 = 45.
// ConversionCompletedEvent counts both arguments from one, so (2, 15) gives (2 - 1) * 15 + 15 =
// 30.
TEST_F(GameManagerTest, ConversionValueRunsFrom1To45AcrossTheModes) {
  ReadyServices();
  GameManager& gm = Controller(2, 14);
  EXPECT_EQ(conversions, std::vector<std::string>{"level_start=45"});
  gm.ConversionCompletedEvent(1, 1);
  gm.ConversionCompletedEvent(2, 15);
  EXPECT_EQ(conversions, (std::vector<std::string>{"level_start=45", "level_complete=1", "level_complete=30"}));
  EXPECT_TRUE(Logged("level_complete 30"));
}

TEST_F(GameManagerTest, FirstInterstitialComesAtTheThresholdThenEveryWinIsSpaced) {
  AdManagerMediation& ads = Ads();
  GameManager& gm = Controller(0, 0);
  // With a threshold of 3 the first two calls only count. The third asks for the ad, stores
  // SaveAds and sets the counter back to 0.
  gm.GetAdShowValue = 3;
  gm.ShowIntersitialAd();
  gm.ShowIntersitialAd();
  EXPECT_EQ(ads.levelJumpRequests, 0);
  EXPECT_EQ(Pref("SaveAds"), -1);
  gm.ShowIntersitialAd();
  EXPECT_EQ(ads.levelJumpRequests, 1);
  EXPECT_EQ(ads.lastLevelJumpValue, 0);
  EXPECT_EQ(Pref("SaveAds"), 1);
  EXPECT_EQ(rt.GetStatics<GameManager::Statics>().PlayAdValue, 0);
  gm.ShowIntersitialAd();
  EXPECT_EQ(ads.levelJumpRequests, 2);
  // Once SaveAds is stored, a single further call asks again, and the value handed to the ad
  // manager has gone from 0 to 1.
  EXPECT_EQ(ads.lastLevelJumpValue, 1);
}

TEST_F(GameManagerTest, WithoutAnAdManagerTheCountersStillMove) {
  GameManager& gm = Controller(0, 0);
  gm.GetAdShowValue = 1;
  gm.ShowIntersitialAd();
  EXPECT_EQ(Pref("SaveAds"), 1);
  EXPECT_EQ(rt.GetStatics<GameManager::Statics>().PlayAdValue, 0);
}

TEST_F(GameManagerTest, WinPaysTheRewardOnTopOfWhatWasSpentDuringTheLevel) {
  rt.prefs().SetInt("CoinSave", 800);
  ReadyServices();
  GameManager& gm = Controller(0, 3);
  Run(0.1);
  EXPECT_EQ(gm.totalCoins, 800);
  // The reward has to be added to the stored amount at the time of payment: 300 + 103 = 403. Using
  // the 800 read at the start would undo the purchase.
  rt.prefs().SetInt("CoinSave", 300);  // an ammunition purchase during the level
  gm.LevelCompleted(true);
  Run(1.9);
  EXPECT_EQ(Pref("CoinSave"), 300) << "the reward comes after the 2 s wait";
  Run(0.2);
  EXPECT_EQ(Pref("CoinSave"), 403);
  EXPECT_EQ(gm.totalCoins, 403);
  EXPECT_EQ(gm.DoubleReward, 103);
  // Brings the time since the win to 4.1 s. Progress and the win events come later than the coins,
  // and the event names count mode and level from one.
  Run(2.0);
  EXPECT_EQ(Pref("LevelLocked0"), 4);
  EXPECT_EQ(MainMenuHandler::statics(rt).SelectLevel, 4);
  EXPECT_EQ(analytics.back(), "Win_Mode_1Level_No_4");
  EXPECT_EQ(conversions.back(), "level_complete=4");
}

struct StarCase {
  int health;  // of 200
  int stars;
};
// Lets GoogleTest print a case as, for example, "149/200 -> 2" when it fails.
void PrintTo(const StarCase& c, std::ostream* os) { *os << c.health << "/200 -> " << c.stars; }
class GameManagerStars : public GameManagerTest, public ::testing::WithParamInterface<StarCase> {};

TEST_P(GameManagerStars, TheWinShowsAStarForEachShareOfHealthTheDroneKept) {
  GameManager& gm = Controller(0, 0);
  PlayerHealth* drone = rt.CreateObject("Drone")->AddComponent<PlayerHealth>();
  for (int i = 0; i < 3; ++i) gm.Stars.emplace_back(rt.CreateObject("Star" + std::to_string(i)));
  Run(1.2);  // the drone has set itself up (full health)
  // Set only after the drone's own setup, which gives it full health, so that these values are the
  // ones the win reads.
  drone->maxHealth = 200;
  drone->health = GetParam().health;
  gm.LevelCompleted(true);
  Run(2.1);
  // The stars are created active, so those not earned have to be switched off.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(gm.Stars[static_cast<size_t>(i)]->activeSelf(), i < GetParam().stars) << "star " << i;
}

// Pairs around the limits: 150 of 200 is 75 % and still gives three stars, 80 is 40 % and still
// gives two. Even 1 point of health leaves one star.
INSTANTIATE_TEST_SUITE_P(HealthKept, GameManagerStars,
                         ::testing::Values(StarCase{200, 3}, StarCase{150, 3}, StarCase{149, 2}, StarCase{80, 2},
                                           StarCase{79, 1}, StarCase{1, 1}));

TEST_F(GameManagerTest, PauseHoldsTheEndSequence) {
  GameManager& gm = Controller(0, 0);
  gm.LevelCompleted(true);
  gm.Button("Pause");
  // With the time scale at 0 these 5 s do not count towards the 2 s wait, which runs its course
  // only after Resume.
  Run(5.0);
  EXPECT_EQ(Pref("CoinSave"), -1);
  gm.Button("Resume");
  Run(2.1);
  EXPECT_EQ(Pref("CoinSave"), 100);
}

TEST_F(GameManagerTest, RateUsPanelOpensOnceAtTheConfiguredWin) {
  ReadyServices({{"Rate_Us_Show", 3}, {"Level_Jump_IS_Ad", 100}});
  std::vector<int> opened;
  for (int win = 1; win <= 5; ++win) {
    // Each win gets a new controller, as after a scene change. The old one is removed first and a
    // few frames pass, so that Instance finds the new one. What counts the wins has to outlive the
    // controller.
    for (GameObject* o : rt.Roots())
      if (o->name == "GameManager") rt.Destroy(o);
    Run(0.05);
    GameManager& gm = Controller(0, 0);
    Run(0.05);
    // Only events after this point belong to the current win.
    const size_t before = analytics.size();
    gm.LevelCompleted(true);
    Run(4.1);
    for (size_t i = before; i < analytics.size(); ++i)
      if (analytics[i] == "rate_us_panel_show") opened.push_back(win);
  }
  // The panel opens at the third win and not at the fourth or fifth.
  EXPECT_EQ(opened, std::vector<int>{3});
  EXPECT_TRUE(rt.GetStatics<GameManager::Statics>().IsShowRateUs);
}

TEST_F(GameManagerTest, FailAsksForTheInterstitialOnlyWhenTheRemoteSwitchSaysSo) {
  for (bool adOnFail : {false, true}) {
    SCOPED_TRACE(adOnFail);
    Runtime r(GameDef());
    r.Get<ServiceHub>().Configure({{"cloud", {{"values", {{"Level_Fail_IS_AD", adOnFail}}}}}});
    auto* ci = r.CreateObject("Services")->AddComponent<CloudInitializer>();
    // Marks the initializer as ready by hand; the fetch and the activation are made directly on
    // the service below.
    ci->isInitialized = ci->cloudInitialized = true;
    auto* ads = r.CreateObject("Ads")->AddComponent<AdManagerMediation>();
    // the stand-in's values become current after a fetch and activation
    r.Get<ServiceHub>().cloud().FetchAsync(0, [](const cloud::FetchTask&) {});
    // Half a second for the fetch to finish before its values are activated, and only then is the
    // controller created.
    for (int i = 0; i < 30; ++i) r.Frame(1.0 / 60.0);
    r.Get<ServiceHub>().cloud().ActivateAsync([](bool) {});
    auto* gm = r.CreateObject("GM")->AddComponent<GameManager>();
    gm->LevelCompleted(false);
    // 250 frames are a little over 4 s, enough for the whole sequence after a fail.
    for (int i = 0; i < 250; ++i) r.Frame(1.0 / 60.0);
    EXPECT_EQ(ads->interstitialRequests, adOnFail ? 1 : 0);
  }
}

TEST_F(GameManagerTest, RetryAsksForAnAdOnlyFromThePausePanel) {
  // "Retry_Button_IS_AD" is true and "Paused_Button_IS_AD" false among the default values.
  rt.Get<ServiceHub>().cloud().FetchAsync(0, [](const cloud::FetchTask&) {});
  Run(0.5);
  rt.Get<ServiceHub>().cloud().ActivateAsync([](bool) {});
  Run(0.1);
  AdManagerMediation& ads = Ads();
  GameManager& gm = Controller(0, 0);
  // Comes before any pause, because a pause changes what Retry does.
  gm.Button("Retry");  // from the failed panel
  EXPECT_EQ(ads.interstitialRequests, 0);
  gm.Button("Pause");
  EXPECT_EQ(ads.interstitialRequests, 0);
  // The pause sets this flag even though it asked for no ad.
  EXPECT_TRUE(gm.IsShownAd);
  EXPECT_FLOAT_EQ(rt.time().timeScale, 0.0f);
  gm.Button("Retry");  // from the pause panel
  EXPECT_EQ(ads.interstitialRequests, 1);
}

// Modes 0 to 2 have fixed scenes, and mode 3 picks one by the stored FreeMode value. Index 3 with
// map 2, and the indices 4 and -1, have no scene and must load nothing.
TEST_F(GameManagerTest, LoadingSceneMapsModesToScenesAndFreeModeByTheStoredMap) {
  struct Case { int index; int freeMode; const char* scene; };  // scene null: nothing is loaded
  const std::vector<Case> cases = {{0, 0, "GamePlayScene"}, {1, 0, "GamePlayScene2"}, {2, 0, "GamePlayScene3"},
                                   {3, 0, "FreeMode1"},     {3, 1, "FreeMode2"},      {3, 2, nullptr},
                                   {4, 0, nullptr},         {-1, 0, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.index) + "/" + std::to_string(c.freeMode));
    Runtime r(GameDef());
    r.log().SetConsoleEnabled(false);
    std::vector<std::string> asked;  // scenes asked for, whether or not their file exists
    r.traceSink = [&](const Json& rec) {
      // A request shows up either as a load_start record or as a log line that begins with the
      // scene's name in quotes, so both are collected. A request that appeared in both would be
      // listed twice and fail the comparison.
      if (rec.value("type", "") == "scene" && rec.value("event", "") == "load_start") asked.push_back(rec["name"]);
    };
    r.log().AddSink([&](LogLevel, const std::string& line) {
      // The prefix up to and including the opening quote is 7 characters long, so the name runs
      // from position 7 to the next quote.
      if (line.rfind("Scene '", 0) == 0) asked.push_back(line.substr(7, line.find('\'', 7) - 7));
    });
    r.prefs().SetInt("FreeMode", c.freeMode);
    auto* gm = r.CreateObject("GM")->AddComponent<GameManager>();
    gm->LoadingScene(c.index);
    EXPECT_EQ(asked, c.scene ? std::vector<std::string>{c.scene} : std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace dovra
