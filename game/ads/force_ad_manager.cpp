/*
 * Interrupts play with an interstitial at regular intervals. Update runs the timer down once play
 * has started, then hands over to the Countdown coroutine, which ends in ForcedAd; that asks for
 * the ad and restarts the timer. stopTimer and isAdScheduled keep a second countdown from starting
 * meanwhile.
 */
#include "game/ads/force_ad_manager.h"

#include "engine/runtime/runtime.h"
#include "engine/scene/game_object.h"
#include "engine/ui/text.h"
#include "game/ads/ad_manager_mediation.h"
#include "game/drone/controller_ui_handler.h"
#include "game/freemode/free_mode_manager.h"
#include "game/level/game_manager.h"
#include "game/services/cloud_initializer.h"

namespace dovra {

ForceAdManager* ForceAdManager::Instance(Runtime& rt) { return rt.GetStatics<Statics>().Instance.get(); }

void ForceAdManager::Awake() {
  auto& s = rt().GetStatics<Statics>();
  // The first instance keeps the slot; a later one takes it only when the handle is empty.
  if (!s.Instance) s.Instance = this;
}

void ForceAdManager::Start() {
  Runtime& r = rt();
  if (CloudInitializer* ci = CloudInitializer::instance(r)) adInterval = static_cast<float>(ci->GetShowAdValue);
  // Must follow the remote override, or the first interval would use the default length.
  timer = adInterval;
  stopTimer = false;
  if (warningPanel) warningPanel->SetActive(false);
  if (GameManager* gm = GameManager::Instance(r))
    gm->OnStartGameEvent.Subscribe(this, &ForceAdManager::OnPlayStarted);
  else if (FreeModeManager* fm = FreeModeManager::Instance(r))
    fm->OnStartGameEvent.Subscribe(this, &ForceAdManager::OnPlayStarted);
}

void ForceAdManager::OnPlayStarted(Component*, const EventArgs&) { isGameStarted = true; }

void ForceAdManager::Update() {
  if (!isGameStarted || stopTimer) return;
  timer -= rt().time().deltaTime;
  // With an interval of 30, the countdown starts after about 29 s of play and the ad is requested
  // about 3 real seconds later.
  if (timer > 1.0f || isAdScheduled) return;
  const FreeModeManager* fm = FreeModeManager::Instance(rt());
  // The timer has already been reduced at this point and keeps falling while the wave is failed,
  // so the countdown starts on the first update after the failure clears.
  if (fm && fm->IsLevelFailed) return;  // held back until the failed wave is left
  stopTimer = true;
  isAdScheduled = true;
  StartCoroutine(Countdown());
}

Co ForceAdManager::Countdown() {
  if (warningPanel) warningPanel->SetActive(true);
  for (const char* digit : {"3", "2", "1"}) {
    if (countdownText) countdownText->text = digit;
    co_await WaitForSecondsRealtime(1.0);
  }
  if (warningPanel) warningPanel->SetActive(false);
  ForcedAd();
}

void ForceAdManager::ForcedAd() {
  Runtime& r = rt();
  if (Controller_UI_Handler* controls = Controller_UI_Handler::Instance(r)) controls->IsGunFire = false;
  // The timer is reset before the ad manager is looked up, so the cycle goes on even when there is
  // none; forcedAds counts only requests really made.
  stopTimer = false;
  isAdScheduled = false;
  timer = adInterval;
  if (AdManagerMediation* ads = AdManagerMediation::Instance(r)) {
    ++forcedAds;
    ads->ShowInterstitial();
  }
}

}  // namespace dovra
