/*
 * Subscribes to the start notification of the level controller or, without one, of the free-mode
 * controller, and answers it with a coroutine that waits and then runs the actions.
 */
#include "game/level/delay_level.h"

#include "engine/runtime/runtime.h"
#include "game/freemode/free_mode_manager.h"
#include "game/level/game_manager.h"

namespace dovra {

void DelayLevel::Start() {
  if (GameManager* gm = GameManager::Instance(rt()))
    gm->OnStartGameEvent.Subscribe(this, &DelayLevel::OnStartGame);
  else if (FreeModeManager* fm = FreeModeManager::Instance(rt()))
    fm->OnStartGameEvent.Subscribe(this, &DelayLevel::OnStartGame);
}

void DelayLevel::OnStartGame(Component*, const EventArgs&) {
  // An inactive object ignores the notification.
  if (gameObject().activeInHierarchy()) StartCoroutine(RunDelayed());
}

Co DelayLevel::RunDelayed() {
  co_await WaitForSeconds(kDelay);
  PlayAnything.Invoke();
}

}  // namespace dovra
