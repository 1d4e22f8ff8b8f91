// Three levels of mode 0 won in a row with the shipped remote defaults, online and offline, the
// way a player goes through them: tap-to-continue, aim and fire until the level is won, then on
// the completed panel leave whatever opened over it (the rate-us prompt, the new-drone offer, a
// full-screen advertisement) and tap "Next" where it is drawn. A panel without a way out, or
// one that hides "Next", stops the run.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "auto_aim_player.h"
#include "battle_session.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/level/game_manager.h"
#include "sim/sim_platform.h"

namespace dovra::battle {
namespace {

constexpr const char* kTopToContinue = "Canvas/ObjectivePanel/TopToContinue";
constexpr const char* kNext = "Canvas/CompletedPanel/NextButton";

// A tap where the object is drawn: pointer down in one frame, up in the next. False when
// something else lies on top of it there.
bool Tap(BattleSession& s, GameObject& target) {
  UiSystem& ui = s.rt().Get<UiSystem>();
  const Vec2 at = ui.ScreenRect(target).center();
  if (ui.ReceiverAt(at) != &target) return false;
  s.Step({{"pointer", "down"}, {"id", 0}, {"x", at.x}, {"y", at.y}});
  s.Frame();
  s.Step({{"pointer", "up"}, {"id", 0}, {"x", at.x}, {"y", at.y}});
  s.Frame();
  return true;
}

// The button of `panel` that declines it, found by its label as the player reads it.
GameObject* DeclineButton(GameObject& panel) {
  std::vector<Button*> buttons;
  panel.GetComponentsInChildren(buttons, false);
  for (Button* b : buttons) {
    const Text* label = b->GetComponentInChildren<Text>();
    if (!label) continue;
    std::string text = label->text;
    for (char& ch : text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    for (const char* word : {"later", "no thanks", "close", "ok"})
      if (text == word) return &b->gameObject();
  }
  return nullptr;
}

// Up to the objective's tap-to-continue, pressed where it is drawn.
void StartPlay(BattleSession& s) {
  for (int i = 0; i < 60 * 20 && !s.rt().Find(kTopToContinue)->activeInHierarchy(); ++i) s.Frame();
  ASSERT_TRUE(s.rt().Find(kTopToContinue)->activeInHierarchy());
  ASSERT_TRUE(Tap(s, *s.rt().Find(kTopToContinue)));
}

// Closes the advertisement on screen, the panels over the completed panel, then taps "Next".
// Records which panels of the controller had to be left.
void LeaveCompletedPanel(BattleSession& s, std::vector<std::string>& left) {
  GameObject* next = s.rt().Find(kNext);
  ASSERT_NE(next, nullptr);
  for (int tries = 0; tries < 6; ++tries) {
    if (SimAd(s.rt(), "close")) {  // an interstitial shown for the win
      s.Frame();
      continue;
    }
    if (Tap(s, *next)) return;
    GameManager* gm = GameManager::Instance(s.rt());
    ASSERT_NE(gm, nullptr);
    bool closed = false;
    for (GameObject* panel : {gm->NewDroneUnlockPanel.get(), gm->RateUsPanel.get(), gm->RewardGrantedPanel.get()}) {
      if (!panel || !panel->activeInHierarchy()) continue;
      GameObject* decline = DeclineButton(*panel);
      ASSERT_NE(decline, nullptr) << panel->name << " has no button to decline it";
      ASSERT_TRUE(Tap(s, *decline)) << panel->name << ": its " << decline->name << " is covered";
      EXPECT_FALSE(panel->activeInHierarchy()) << panel->name << " stays after " << decline->name;
      left.push_back(panel->name);
      closed = true;
      break;
    }
    ASSERT_TRUE(closed) << "\"Next\" is covered by something that is not a panel of the controller";
  }
  FAIL() << "\"Next\" could not be reached";
}

struct RunCase {
  bool online;
  std::vector<std::vector<std::string>> panels;  // what had to be left after each win
};

class ThreeWins : public ::testing::TestWithParam<RunCase> {};

TEST_P(ThreeWins, ThreeLevelsInARowAreWonWithoutBeingStuckOnAPanel) {
  const RunCase c = GetParam();
  BattleSession s(0, 0, 11, Json(), c.online);
  ASSERT_TRUE(s.loaded());
  for (int level = 0; level < 3; ++level) {
    SCOPED_TRACE("level index " + std::to_string(level));
    ASSERT_EQ(GameManager::Instance(s.rt())->CurrentLevel, level);
    StartPlay(s);
    if (HasFatalFailure()) return;
    AutoAimPlayer player(s);
    Levels_Manager* lm = Levels_Manager::Instance(s.rt());
    ASSERT_NE(lm, nullptr);
    for (double t = 0.0; t < 150.0 && !lm->IsCompleted; t += BattleSession::kFrame) {
      player.Act();
      s.Frame();
    }
    player.Release();
    ASSERT_TRUE(lm->IsCompleted);
    s.Run(4.5);  // the win sequence, through its post-win steps
    GameManager* gm = GameManager::Instance(s.rt());
    ASSERT_TRUE(gm->CompletedPanel->activeInHierarchy());
    EXPECT_EQ(s.rt().prefs().GetInt("LevelLocked0", 0), level + 1);

    std::vector<std::string> left;
    LeaveCompletedPanel(s, left);
    if (HasFatalFailure()) return;
    EXPECT_EQ(left, c.panels[size_t(level)]);
    // The next level's scene replaces this one.
    for (int i = 0; i < 120 && GameManager::Instance(s.rt()) == gm; ++i) s.Frame();
    ASSERT_NE(GameManager::Instance(s.rt()), nullptr);
    ASSERT_NE(GameManager::Instance(s.rt()), gm);
  }
  EXPECT_EQ(GameManager::Instance(s.rt())->CurrentLevel, 3);
  EXPECT_EQ(s.Complaints(), std::vector<std::string>{});
}

// Online the defaults open the new-drone offer after the third level (and request the first
// interstitial at the third win); offline the remote copies stay 0, so the rate-us prompt
// opens at the first win and the new-drone offer never does.
INSTANTIATE_TEST_SUITE_P(Battle, ThreeWins,
                         ::testing::Values(RunCase{true, {{}, {}, {"NewDroneUnlockPanel"}}},
                                           RunCase{false, {{"RateUsPanel"}, {}, {}}}),
                         [](const ::testing::TestParamInfo<RunCase>& i) {
                           return std::string(i.param.online ? "Online" : "Offline");
                         });

TEST(CompletedPanel, NextPressedInTheFirstFrameThePanelShowsLoadsTheNextLevelAndKeepsTheUnlock) {
  BattleSession s(0, 0, 7);
  ASSERT_TRUE(s.loaded());
  s.Run(3.0);
  s.Step({{"call", "GameManager.TopToContinueBtn"}});
  s.Run(1.5);
  s.Step({{"call", "GameManager.LevelCompleted"}, {"arg", true}});
  GameManager* gm = GameManager::Instance(s.rt());
  for (int i = 0; i < 60 * 5 && !gm->CompletedPanel->activeInHierarchy(); ++i) s.Frame();
  ASSERT_TRUE(gm->CompletedPanel->activeInHierarchy());
  s.Step({{"click", kNext}});
  EXPECT_EQ(s.rt().prefs().GetInt("LevelLocked0", 0), 1);
  for (int i = 0; i < 120 && GameManager::Instance(s.rt()) == gm; ++i) s.Frame();
  ASSERT_NE(GameManager::Instance(s.rt()), nullptr);
  EXPECT_EQ(GameManager::Instance(s.rt())->CurrentLevel, 1) << "the next level, not the one just won";
  EXPECT_EQ(s.rt().prefs().GetInt("LevelLocked0", 0), 1);
  EXPECT_EQ(s.rt().prefs().GetInt("TutorialKey", 0), 1);
}

}  // namespace
}  // namespace dovra::battle
