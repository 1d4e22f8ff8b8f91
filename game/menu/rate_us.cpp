/*
 * Handles the two answers to the rating prompt, each as a short timed sequence over the thanks
 * panel. A press closes the prompt at once and starts a coroutine, which does the waiting. Only
 * the star path stores "ShowRating"; the later path leaves it as it was.
 */
#include "game/menu/rate_us.h"

#include "engine/platform/device.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "game/ads/ad_manager_mediation.h"
#include "game/level/game_manager.h"
#include "game/level/pref_keys.h"
#include "game/menu/store_page.h"
#include "game/services/cloud_initializer.h"

namespace dovra {

namespace {

void SetActive(const Ref<GameObject>& obj, bool active) {
  if (obj) obj->SetActive(active);
}

}  // namespace

void Rate_Us::OnStarClicked(int starCount) {
  if (starCount < 1 || starCount > 5) {
    rt().log().Warning("Dovra A rating of " + std::to_string(starCount) + " stars is not one to five");
    return;
  }
  SetActive(ratePanel, false);
  StartCoroutine(Rated(starCount));
}

Co Rate_Us::Rated(int starCount) {
  Runtime& r = rt();
  // Stored before the first wait, so the answer is kept even if the sequence is cut short.
  r.prefs().SetInt(prefs::kShowRating, 1);
  FireEvent("RateUs_Star_" + std::to_string(starCount));
  for (const Ref<Button>& b : starButtons)
    if (b) b->interactable = false;
  SetActive(thanksPanel, true);
  co_await WaitForSeconds(kBeforeAnswer);
  // Four and five stars open the store page; one to three get the interstitial, or nothing when no
  // level controller exists. The thanks panel stays up for 0.5 + 2.0 = 2.5 s in total.
  if (starCount > 3) {
    r.Get<Device>().OpenURL(StorePageUrl(StoreDetailsUrl, PackageId));
  } else if (GameManager* gm = GameManager::Instance(r)) {
    gm->ShowIntersitialAd();
  }
  co_await WaitForSeconds(kThanksShown);
  SetActive(thanksPanel, false);
}

void Rate_Us::OnLaterClicked() {
  // Set before the panels change; without an advertisement manager there is no flag to set and the
  // rest still runs.
  if (AdManagerMediation* ads = AdManagerMediation::Instance(rt())) ads->backgroundFromAd = true;
  FireEvent("RateUs_Later_Click");
  SetActive(ratePanel, false);
  StartCoroutine(Later());
}

Co Rate_Us::Later() {
  SetActive(thanksPanel, true);
  co_await WaitForSeconds(kThanksShown);
  SetActive(thanksPanel, false);
}

void Rate_Us::FireEvent(const std::string& name) {
  if (CloudInitializer* ci = CloudInitializer::instance(rt())) ci->FireEvent(name);
}

}  // namespace dovra
