// Coin and refill offers of the free-mode controller: the health refill for coins or for a
// rewarded advertisement, the ammunition pop-up when a weapon is empty and coins for an
// advertisement. Every coin change is a read-modify-write of "CoinSave". A rewarded
// advertisement grants its reward only through the action handed to the ad manager.
#include <functional>
#include <string>

#include "engine/runtime/runtime.h"
#include "engine/scene/game_object.h"
#include "engine/ui/text.h"
#include "game/ads/ad_manager_mediation.h"
#include "game/drone/controller_ui_handler.h"
#include "game/freemode/free_mode_manager.h"
#include "game/level/pref_keys.h"
#include "game/services/cloud_initializer.h"
#include "game/services/remote_keys.h"
#include "game/weapons/weapon_controller.h"

namespace dovra {

namespace {

void SetActive(const Ref<GameObject>& obj, bool active) {
  if (obj) obj->SetActive(active);
}

// A reward action that does nothing once the controller is gone (its scene unloaded while the
// advertisement was on screen).
std::function<void()> Callback(FreeModeManager* fm, void (FreeModeManager::*op)()) {
  return [self = Ref<FreeModeManager>(fm), op] {
    if (FreeModeManager* f = self.get()) (f->*op)();
  };
}

}  // namespace

void FreeModeManager::ShowCoins() {
  if (CoinText) CoinText->text = std::to_string(rt().prefs().GetInt(prefs::kCoinSave, 0));
}

void FreeModeManager::RefillWeapon() {
  if (controllerUI && controllerUI->weapon) controllerUI->weapon->RefillAmmo();
}

// --- health refill ---

void FreeModeManager::PlayerHealthLow() {
  SetActive(HealthRefillAdButton, true);
  SetActive(BloodEffect, true);
}

void FreeModeManager::HealthRefillWithCoinBtn() {
  Runtime& r = rt();
  if (r.prefs().GetInt(prefs::kCoinSave, 0) < kHealthRefillPrice) {
    SetActive(NotCashPanel, true);
    return;
  }
  prefs::AddCoins(r.prefs(), -kHealthRefillPrice);
  r.time().timeScale = 1.0f;
  OnRefillHealthEvent.Raise(this);
  SetActive(HealthRefillAdButton, false);
  SetActive(HUD_Canvas, true);
}

void FreeModeManager::WatchAdForHealth() {
  Runtime& r = rt();
  if (!CloudInitializer::instance(r)) return;
  FireEvent("RWD_Free_Mode_Health_Refill_Btn");
  AdManagerMediation* ads = AdManagerMediation::Instance(r);
  if (RemoteBool(r, remote_keys::kHealthRefillRewardAd) && ads) {
    ads->ShowRewardedAds(Callback(this, &FreeModeManager::GiveRewardHealthRefilled));
    r.time().timeScale = 0.0f;
  }
  SetActive(HealthRefillAdButton, false);
}

void FreeModeManager::GiveRewardHealthRefilled() {
  rt().time().timeScale = 1.0f;
  OnRefillHealthEvent.Raise(this);
  SetActive(HealthRefillAdButton, false);
  SetActive(HUD_Canvas, true);
}

// --- ammunition refill ---

void FreeModeManager::AmmoRefillPopUpPanel() {
  rt().time().timeScale = 0.0f;
  SetActive(AmmoRefillPopUp, true);
  SetActive(HUD_Canvas, false);
}

void FreeModeManager::buyAmmoButton() {
  Runtime& r = rt();
  if (r.prefs().GetInt(prefs::kCoinSave, 0) >= kAmmoRefillPrice) {
    PlayCue("CoinDetection");
    prefs::AddCoins(r.prefs(), -kAmmoRefillPrice);
    r.time().timeScale = 1.0f;
    SetActive(AmmoRefillPopUp, false);
    SetActive(AmoRefilledImage, true);
    SetActive(HUD_Canvas, true);
    RefillWeapon();
    ShowCoins();
    FireEvent("Free_Mode_Buy_Coin_Button");
  } else {
    SetActive(NotCashPanel, true);  // the game stays paused until that panel is closed
  }
  SetActive(AmmoRefillPopUp, false);
}

void FreeModeManager::NotCashCloseBtn() {
  rt().time().timeScale = 1.0f;
  SetActive(HUD_Canvas, true);
  SetActive(AmmoRefillPopUp, false);
  SetActive(NotCashPanel, false);
}

void FreeModeManager::WatchAdForAmmoRefillButton() {
  Runtime& r = rt();
  if (!CloudInitializer::instance(r)) return;
  FireEvent("RWD_Free_Mode_Ammo_Refill_WatchAd_Btn");
  AdManagerMediation* ads = AdManagerMediation::Instance(r);
  if (!RemoteBool(r, remote_keys::kAmmoRefillRewardedAd) || !ads) return;  // the pop-up stays
  SetActive(AmmoRefillPopUp, false);
  ads->ShowRewardedAds(Callback(this, &FreeModeManager::AdWatchedForAmmo),
                       Callback(this, &FreeModeManager::RewardedLoadFailAd));
  r.time().timeScale = 0.0f;
}

void FreeModeManager::AdWatchedForAmmo() {
  rt().time().timeScale = 1.0f;
  SetActive(AmoRefilledImage, true);
  SetActive(HUD_Canvas, true);
  RefillWeapon();
}

void FreeModeManager::RewardedLoadFailAd() {
  rt().time().timeScale = 1.0f;
  SetActive(HUD_Canvas, true);
}

void FreeModeManager::AmmoRefillPopUpCancelButton() {
  rt().time().timeScale = 1.0f;
  SetActive(AmmoRefillPopUp, false);
  SetActive(HUD_Canvas, true);
  FireEvent("Free_Mode_Ammo_Refill_Panel_Cancel_Btn");
}

// --- coins for an advertisement ---

void FreeModeManager::WatchAd_GetCoin() {
  Runtime& r = rt();
  if (!CloudInitializer::instance(r)) return;
  FireEvent("RWD_Free_Mode_WatchAd_GetCoin_Button");
  if (AdManagerMediation* ads = AdManagerMediation::Instance(r))
    ads->ShowRewardedAds(Callback(this, &FreeModeManager::RewardedAdComplete));
}

void FreeModeManager::RewardedAdComplete() {
  prefs::AddCoins(rt().prefs(), kCoinRewardAmount);
  SetActive(CoinReward, true);
}

}  // namespace dovra
