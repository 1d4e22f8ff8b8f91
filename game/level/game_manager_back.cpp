// GameManager and the back button: the phone's back button pauses play and closes what lies
// on top, as a player expects of a phone game; Escape is the same button on a desktop.
#include "engine/input/input.h"
#include "engine/runtime/runtime.h"
#include "game/level/game_manager.h"

namespace dovra {

namespace {

bool Shown(const Ref<GameObject>& o) { return o && o->activeInHierarchy(); }

}  // namespace

void GameManager::OnEnable() { rt().Get<Input>().onBackButton.Subscribe(this, &GameManager::OnBack); }

void GameManager::StopListeningToBack() { rt().Get<Input>().onBackButton.Unsubscribe(this, &GameManager::OnBack); }

void GameManager::OnBack(Component*, const EventArgs&) { BackButton(); }

bool GameManager::CanPause() const {
  // A pop-up or an advertisement holds the game at time scale 0; the in-level display (with
  // the pause button) is down while loading, during the video and the showcase, and at the end.
  if (rt().time().timeScale <= 0.0f || !Shown(HUD_Canvas)) return false;
  for (const Ref<GameObject>* panel : {&LoadingPanel, &ObjectivePanel, &CompletedPanel, &FailedPanel, &AmmoRefillPopUp,
                                       &NotCashPanel, &RateUsPanel, &NewDroneUnlockPanel})
    if (Shown(*panel)) return false;
  return true;
}

void GameManager::BackButton() {
  if (Shown(PausedPanel)) {
    Button("Resume");
  } else if (Shown(NotCashPanel)) {
    NotCashCloseBtn();
  } else if (Shown(AmmoRefillPopUp)) {
    AmmoRefillPopUpCancelButton();
  } else if (CanPause()) {
    Button("Pause");
  }
}

}  // namespace dovra
