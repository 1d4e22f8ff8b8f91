/*
 * Binds a countdown to the scene's controller, the level one first and the free-mode one
 * otherwise, and runs it as a coroutine. Start takes the bar and text from that controller and
 * subscribes to its notifications, which launch and stop Countdown. counting_ is shared by all of
 * these and decides whether a notification has any effect.
 */
#include "game/level/game_timer.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/runtime.h"
#include "engine/text/format.h"
#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/freemode/free_mode_manager.h"
#include "game/level/game_manager.h"

namespace dovra {

std::string GameTimer::FormatTime(float value) {
  const double s = value > 0.0f ? static_cast<double>(value) : 0.0;
  // Rounding down keeps the seconds below 60: 125.7 gives 2 and 5, "02:05", and 59.9 gives
  // "00:59".
  const int minutes = static_cast<int>(std::floor(s / 60.0));
  const int rest = static_cast<int>(std::floor(std::fmod(s, 60.0)));
  return Format("{0:00}:{1:00}", minutes, rest);
}

std::string GameTimer::FailReason(Runtime& rt) {
  // Countdown subtracts before it reports the failure, so a timer that ran out already reads zero
  // or less here.
  for (const GameTimer* t : rt.FindObjectsOfType<GameTimer>(true))
    if (t->seconds <= 0.0f) return "Time ran out";
  return "Your drone was shot down";
}

void GameTimer::Start() {
  GameManager* gm = GameManager::Instance(rt());
  GM = gm;
  if (gm) {
    if (gm->TimeBar) gm->TimeBar->SetActive(true);
    TakeTimeBar(gm->TimeBar.get());
    timerText = gm->TimeText;
    gm->OnStartGameEvent.Subscribe(this, &GameTimer::StartMoving);
    gm->OnEndGameEvent.Subscribe(this, &GameTimer::StopMoving);
    return;
  }
  FreeModeManager* fm = FreeModeManager::Instance(rt());
  FGM = fm;
  if (!fm) return;
  if (fm->TimeBar) fm->TimeBar->SetActive(true);
  TakeTimeBar(fm->TimeBar.get());
  timerText = fm->TimeText;
  fm->OnStartGameEvent.Subscribe(this, &GameTimer::StartMoving);
  fm->OnEndGameEvent.Subscribe(this, &GameTimer::StopMoving);
}

void GameTimer::OnDisable() { counting_ = false; }

void GameTimer::StartMoving(Component*, const EventArgs&) {
  if (counting_ || !gameObject().activeInHierarchy()) return;
  counting_ = true;
  countdown_ = StartCoroutine(Countdown());
}

void GameTimer::StopMoving(Component*, const EventArgs&) {
  // The second being waited for is not yet subtracted, so a later start counts it again in full.
  if (!counting_) return;
  counting_ = false;
  StopCoroutine(countdown_);
}

Co GameTimer::Countdown() {
  while (seconds > 0.0f) {
    ShowTime();
    co_await WaitForSecondsRealtime(1.0);
    seconds -= 1.0f;
  }
  // Not counting any more before the controller is told: its end notification reaches
  // StopMoving while this sequence is still running.
  counting_ = false;
  if (GameManager* gm = GM.get())
    gm->LevelCompleted(false);
  else if (FreeModeManager* fm = FGM.get())
    fm->LevelCompleted(false);
  // The loop draws only before each wait, so this shows the final "00:00" and the empty bar.
  ShowTime();
}

void GameTimer::TakeTimeBar(GameObject* bar) {
  // Taken before anything is subtracted: with 180 at the start, 45 left fills a quarter.
  total_ = seconds;
  if (!bar) return;
  if (Transform* f = bar->transform().Find("Fill")) fill_ = f->gameObject().GetComponent<Image>();
}

void GameTimer::ShowTime() {
  if (timerText) timerText->text = FormatTime(seconds);
  if (Image* f = fill_.get()) f->fillAmount = total_ > 0.0f ? std::clamp(seconds / total_, 0.0f, 1.0f) : 0.0f;
}

}  // namespace dovra
