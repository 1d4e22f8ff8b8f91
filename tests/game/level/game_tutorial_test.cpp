/*
 * Checks which hints a level shows and how its intro video leads into the objective. The scene
 * stores the tutorial key, builds the controller's panels and gives the tutorial three hint pairs
 * and three clips, both indexed by level. ShowTutorial compares the level with the stored key,
 * then sets hints, fire button, saved completion and the tracked event. PlayVideo keeps the
 * loading panel up until the clip is ready, and the clip's end or a skip clears the video objects
 * and opens the objective panel. A level past the last clip goes to the objective at once.
 */
#include "game/level/game_tutorial.h"

#include <gtest/gtest.h>

#include "engine/video/video_player.h"
#include "game/level/pref_keys.h"
#include "level_test_scene.h"
#include "sdk/service_hub.h"

namespace dovra {
namespace {

using testing::LevelTestScene;
using testing::MakeInactive;
using testing::RunFor;

struct TutorialScene : LevelTestScene {
  Game_Tutorial* tut = nullptr;
  GameObject* fire = nullptr;
  GameObject* loading = nullptr;
  GameObject* objective = nullptr;
  GameObject* skip = nullptr;
  GameObject* surface = nullptr;
  VideoPlayer* player = nullptr;
  std::vector<std::pair<GameObject*, GameObject*>> hints;
  std::vector<std::string> tracked;

  TutorialScene(int level, int tutorialKey) : LevelTestScene(level) {
    rt.prefs().SetInt(prefs::kTutorialKey, tutorialKey);
    AddController();
    fire = MakeInactive(rt, "Fire");
    loading = rt.CreateObject("Loading");
    objective = MakeInactive(rt, "Objective");
    gm->Ui_FireButton = fire;
    gm->LoadingPanel = loading;
    gm->ObjectivePanel = objective;
    tut = rt.CreateObject("Tutorial")->AddComponent<Game_Tutorial>();
    skip = MakeInactive(rt, "Skip");
    surface = MakeInactive(rt, "Surface");
    GameObject* playerObj = MakeInactive(rt, "Player");
    player = playerObj->AddComponent<VideoPlayer>();
    // Playback has to come from PlayVideo, not from the player's object being switched on.
    player->playOnAwake = false;
    tut->SkipButton = skip;
    tut->VideoRawImage = surface;
    tut->videoPlayer = player;
    // Three entries cover level indexes 0 to 2, so levels 3 and 5 in the tests below have neither
    // hints nor a clip.
    for (int i = 0; i < 3; ++i) {
      hints.emplace_back(MakeInactive(rt, "Hint" + std::to_string(i) + "a"), MakeInactive(rt, "Hint" + std::to_string(i) + "b"));
      tut->tutorial.push_back(Tutorial{hints.back().first, hints.back().second});
      tut->Videoclips.push_back(std::make_shared<VideoClip>(VideoClip{"video/clip" + std::to_string(i) + ".mp4", 1.0, 16, 9}));
    }
    // Collects event names in the order they are sent. The observer holds a pointer to this scene,
    // so the scene must stay where it was built.
    rt.Get<ServiceHub>().localTracker().AddObserver(
        [this](const std::string& name, const mediation::EventParams&) { tracked.push_back(name); });
  }
  // A pair counts when both of its objects are active, so a half-shown pair is not reported. If
  // several pairs were on, the highest index would be returned.
  int ShownHints() const {
    int n = -1;
    for (size_t i = 0; i < hints.size(); ++i)
      if (hints[i].first->activeSelf() && hints[i].second->activeSelf()) n = int(i);
    return n;
  }
};

TEST(Game_Tutorial, ShowsTheHintsOfTheLevelAtTheTutorialKeyAndCompletesAtLevelTwo) {
  struct Case {
    int level, key;
    int hints;        // index of the hints shown, -1 none
    bool fireButton;
    int completed;    // stored "CompletedTutorial" afterwards
    bool reported;    // "tutorial_complete" sent
  };
  // Where level and key differ, no hints show, the fire button comes on and the event is sent.
  // Where they match, nothing is sent; completion is stored for 2/2 and 5/5 but not for 0/0 or
  // 1/1. The 5/5 row has no hint pair, so it shows the fire button instead.
  for (const Case c : {Case{0, 0, 0, false, 0, false}, Case{1, 1, 1, false, 0, false},
                       Case{0, 1, -1, true, 0, true}, Case{2, 2, 2, false, 1, false},
                       Case{5, 5, -1, true, 1, false}, Case{1, 5, -1, true, 0, true}}) {
    SCOPED_TRACE("level " + std::to_string(c.level) + " key " + std::to_string(c.key));
    // A new scene for each row keeps stored preferences and tracked events from carrying over.
    TutorialScene s(c.level, c.key);
    s.tut->ShowTutorial();
    EXPECT_EQ(s.ShownHints(), c.hints);
    EXPECT_EQ(s.fire->activeSelf(), c.fireButton);
    EXPECT_EQ(s.rt.prefs().GetInt(prefs::kCompletedTutorial, 0), c.completed);
    EXPECT_EQ(s.tracked, c.reported ? std::vector<std::string>{"tutorial_complete"} : std::vector<std::string>{});
  }
}

TEST(Game_Tutorial, ALevelWithoutAVideoGoesStraightToTheObjective) {
  // Index 3 is the first one past the three clips.
  TutorialScene s(/*level=*/3, 0);
  s.tut->PlayVideo();
  EXPECT_FALSE(s.loading->activeSelf());
  EXPECT_FALSE(s.skip->activeSelf());
  EXPECT_FALSE(s.surface->activeSelf());
  EXPECT_TRUE(s.objective->activeSelf());  // the objective sequence started
}

TEST(Game_Tutorial, PlaysTheLevelsVideoOnceReadyAndStartsTheObjectiveOnceAtItsEndOrSkip) {
  for (bool skipIt : {false, true}) {
    SCOPED_TRACE(skipIt ? "skipped" : "to its end");
    TutorialScene s(/*level=*/1, 0);
    s.tut->PlayVideo();
    EXPECT_TRUE(s.skip->activeSelf());
    EXPECT_TRUE(s.surface->activeSelf());
    EXPECT_TRUE(s.loading->activeSelf());  // the cover stays until the video is ready
    EXPECT_EQ(s.player->clip, s.tut->Videoclips[1]);
    // Five frames are enough for the clip to become ready and start, yet far from its end.
    RunFor(s.rt, 0.1);
    EXPECT_FALSE(s.loading->activeSelf());
    EXPECT_TRUE(s.player->isPlaying());
    EXPECT_FALSE(s.objective->activeSelf());
    // Both branches must leave the same state. Without a skip, 0.1 + 1.0 s of frames carries the
    // one-second clip past its end.
    if (skipIt)
      s.tut->VideoSkipButton();
    else
      RunFor(s.rt, 1.0);
    EXPECT_FALSE(s.skip->activeSelf());
    EXPECT_FALSE(s.surface->activeSelf());
    EXPECT_FALSE(s.player->gameObject().activeSelf());
    EXPECT_TRUE(s.objective->activeSelf());
    EXPECT_FALSE(s.tut->watching());
  }
}

}  // namespace
}  // namespace dovra
