/*
 * Runs the introduction video, hands over to the controller's ShowText sequence, and separately
 * chooses the hints when play starts. PlayVideo raises watching_ and waits for the player's
 * events: OnPrepared starts playback, while the clip's end and the skip button meet in
 * FinishVideo. ShowTutorial compares the selected level with the saved progress and ends in either
 * hints or the fire button.
 */
#include "game/level/game_tutorial.h"

#include <string>

#include "engine/runtime/runtime.h"
#include "engine/video/video_player.h"
#include "game/level/game_manager.h"
#include "game/level/pref_keys.h"
#include "game/menu/main_menu_handler.h"
#include "game/services/cloud_initializer.h"
#include "sdk/service_hub.h"

namespace dovra {

namespace {

void SetActive(const Ref<GameObject>& obj, bool active) {
  if (obj) obj->SetActive(active);
}

}  // namespace

void Game_Tutorial::PlayVideo() {
  SetActive(SkipButton, true);
  const int level = MainMenuHandler::statics(rt()).SelectLevel;
  VideoPlayer* player = videoPlayer.get();
  // With two clips, levels 0 and 1 play a video and level 2 goes straight to the objective.
  if (player && level >= 0 && static_cast<size_t>(level) < Videoclips.size()) {
    watching_ = true;
    player->clip = Videoclips[static_cast<size_t>(level)];
    SetActive(VideoRawImage, true);
    player->gameObject().SetActive(true);
    // Removing the handlers first keeps one subscription of each when PlayVideo runs again; both
    // must be in place before Prepare.
    player->prepareCompleted.Unsubscribe(this, &Game_Tutorial::OnPrepared);
    player->loopPointReached.Unsubscribe(this, &Game_Tutorial::OnVideoEnd);
    player->prepareCompleted.Subscribe(this, &Game_Tutorial::OnPrepared);
    player->loopPointReached.Subscribe(this, &Game_Tutorial::OnVideoEnd);
    player->Prepare();
    return;
  }
  HideVideo();
  if (GameManager* gm = GameManager::Instance(rt())) SetActive(gm->LoadingPanel, false);
  StartObjective();
}

void Game_Tutorial::OnPrepared(Component*, const EventArgs&) {
  // A skip during preparation clears the flag, so a late completion does not start the hidden
  // player.
  if (!watching_) return;
  if (GameManager* gm = GameManager::Instance(rt())) SetActive(gm->LoadingPanel, false);
  if (videoPlayer) videoPlayer->Play();
}

void Game_Tutorial::OnVideoEnd(Component*, const EventArgs&) { FinishVideo(); }

void Game_Tutorial::VideoSkipButton() {
  if (CloudInitializer::instance(rt())) {
    const int level = MainMenuHandler::statics(rt()).SelectLevel;
    // The index counts from 0 and the event from 1: index 0 logs "Level_No_1".
    rt().Get<ServiceHub>().cloud().LogEvent("Skip_Button_Mode_1Level_No_" + std::to_string(level + 1));
  }
  FinishVideo();
}

void Game_Tutorial::FinishVideo() {
  // The end of the clip and the skip button can both come; the objective starts once.
  if (!watching_) return;
  watching_ = false;
  HideVideo();
  StartObjective();
}

void Game_Tutorial::HideVideo() {
  SetActive(SkipButton, false);
  SetActive(VideoRawImage, false);
  if (videoPlayer) videoPlayer->gameObject().SetActive(false);
}

void Game_Tutorial::StartObjective() {
  if (GameManager* gm = GameManager::Instance(rt())) gm->StartCoroutine(gm->ShowText());
}

void Game_Tutorial::ShowTutorial() {
  const int level = MainMenuHandler::statics(rt()).SelectLevel;
  // With 1 stored, level 0 or 2 lands here and leaves the completion flag untouched.
  if (level != rt().prefs().GetInt(prefs::kTutorialKey, 0)) {
    rt().Get<ServiceHub>().tracker().TrackEvent("tutorial_complete");
    ShowFireButton();
    return;
  }
  if (level >= 0 && static_cast<size_t>(level) < tutorial.size()) {
    tutorial[static_cast<size_t>(level)].Active();
    // Stored as the hints appear, without waiting for CloseHints.
    if (level == kCompletionLevel) rt().prefs().SetInt(prefs::kCompletedTutorial, 1);
    return;
  }
  ShowFireButton();
  // With three entries and 5 stored, level 5 completes the tutorial here; a level below 2 without
  // hints only gets the button.
  if (level >= kCompletionLevel) rt().prefs().SetInt(prefs::kCompletedTutorial, 1);
}

void Game_Tutorial::CloseHints() {
  for (const Tutorial& t : tutorial) {
    SetActive(t.tutorial1, false);
    SetActive(t.tutorial2, false);
  }
  ShowFireButton();
}

void Game_Tutorial::ShowFireButton() {
  if (GameManager* gm = GameManager::Instance(rt())) SetActive(gm->Ui_FireButton, true);
}

}  // namespace dovra
