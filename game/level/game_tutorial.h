#pragma once
// Game_Tutorial: the tutorial of mode 0 — an optional introduction video before the
// objective, and per-level hints for the first levels; the hints of level index 2 complete it
// (stored "CompletedTutorial" = 1).
//
// A level index at the stored "TutorialKey" without a `tutorial` entry shows no hints: the fire
// button comes up at once, and from level index 2 on that completes the tutorial too (a player
// who won levels out of order from the menu moves "TutorialKey" past level 2 and would never
// reach the completing hints otherwise).
#include <vector>

#include "engine/assets/assets.h"
#include "engine/core/event.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "game/level/tutorial.h"

namespace dovra {

class VideoPlayer;

class Game_Tutorial : public Component {
 public:
  Ref<GameObject> SkipButton;          // skip button of the video
  Ref<GameObject> VideoRawImage;       // surface the video is drawn on
  Ref<VideoPlayer> videoPlayer;
  std::vector<VideoClipRef> Videoclips;  // one per level index that has a video
  std::vector<Tutorial> tutorial;        // one per level index that has hints

  // Level index whose hints complete the tutorial.
  static constexpr int kCompletionLevel = 2;

  // Plays the video of the level being played, or goes straight to the objective.
  void PlayVideo();
  // Play starts while the tutorial is not completed: shows the level's hints when the level is
  // the stored "TutorialKey", otherwise reports the tutorial complete and shows the fire button.
  void ShowTutorial();
  // The skip button: ends the video now.
  void VideoSkipButton();
  // The hints' own button: hides every hint and shows the controller's fire button.
  void CloseHints();

  // A video is on screen (from PlayVideo until it ends or is skipped).
  bool watching() const { return watching_; }

 private:
  void OnPrepared(Component* sender, const EventArgs& args);
  void OnVideoEnd(Component* sender, const EventArgs& args);
  void FinishVideo();
  void HideVideo();
  void StartObjective();
  void ShowFireButton();
  bool watching_ = false;
};

}  // namespace dovra
