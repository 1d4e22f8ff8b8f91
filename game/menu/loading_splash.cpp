/*
 * Fills a loading bar over totalTime, asks for the app-open advertisement on the way, then shows
 * the banner and loads the scene named by screenLoad. Start sets up the device profile before the
 * Loading coroutine begins.
 */
#include "game/menu/loading_splash.h"

#include <algorithm>

#include "engine/runtime/runtime.h"
#include "engine/text/format.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/ads/ad_manager_mediation.h"
#include "game/device/device_capability_manager.h"
#include "game/level/game_manager.h"
#include "game/level/pref_keys.h"
#include "sdk/service_hub.h"

namespace dovra {

namespace {

void Show(const Ref<Image>& bar, const Ref<Text>& text, float fill, int percent) {
  if (bar) bar->fillAmount = fill;
  if (text) text->text = std::to_string(percent) + "%";
}

}  // namespace

void LoadingSplash::Start() {
  Runtime& r = rt();
  DeviceCapabilityManager::Detect(r);
  DeviceCapabilityManager::ApplyRuntimeProfile(r);
  if (percentText) percentText->text = "0%";
  StartCoroutine(Loading());
  r.Get<ServiceHub>().tracker().TrackEvent("app_open");
}

Co LoadingSplash::Loading() {
  Runtime& r = rt();
  // A zero or negative totalTime skips the loop, which avoids dividing by zero but also skips
  // showad.
  const double total = totalTime > 0.0f ? totalTime : 0.0;
  double elapsed = 0.0;
  while (elapsed < total) {
    // Unscaled time keeps the bar moving even when game time is paused.
    elapsed += r.time().unscaledDeltaTime;
    const double progress = std::clamp(elapsed / total, 0.0, 1.0);
    const int percent = RoundToIntHalfEven(progress * 100.0);
    Show(fillImage, percentText, static_cast<float>(progress), percent);
    // A long frame can jump past the threshold, hence >= with a flag that limits the call to once.
    if (percent >= kAppOpenPercent && !adTriggered) {
      adTriggered = true;
      showad();
      r.log().Info("Show App Open Call");
    }
    co_await NextFrame();
  }
  // The full bar gets a frame of its own before the banner and the scene load.
  Show(fillImage, percentText, 1.0f, 100);
  co_await NextFrame();

  if (AdManagerMediation* ads = AdManagerMediation::Instance(r)) ads->ShowBanner();
  co_await WaitForSecondsRealtime(kPauseBeforeLoad);

  if (screenLoad.empty()) {
    r.log().Error("[Splash] No scene to load: screenLoad is empty");
    co_return;
  }
  co_await GameManager::LoadSceneAsync(r, screenLoad);
}

void LoadingSplash::showad() {
  Runtime& r = rt();
  // The first run only stores the flag; the advertisement is asked for from the next run on.
  if (r.prefs().GetInt(prefs::kIsFirstTime, 0) == 0) {
    r.prefs().SetInt(prefs::kIsFirstTime, 1);
    return;
  }
  if (AdManagerMediation* ads = AdManagerMediation::Instance(r))
    ads->ShowAdIfReady();
  else
    r.log().Warning("[Splash] App Open skipped: ad manager is not ready.");
}

}  // namespace dovra
