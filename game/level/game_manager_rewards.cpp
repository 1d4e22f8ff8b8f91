// Coin and refill offers of the level controller: the double reward on the completed panel,
// the health refill when the drone is low, the ammunition pop-up when a weapon is empty and
// coins for an advertisement. Every coin change is a read-modify-write of "CoinSave";
// totalCoins follows the stored value. A rewarded advertisement grants its reward only through
// the callback handed to the ad manager.
#include <functional>
#include <string>

#include "engine/runtime/runtime.h"
#include "engine/scene/game_object.h"
#include "engine/ui/text.h"
#include "game/ads/ad_manager_mediation.h"
#include "game/drone/controller_ui_handler.h"
#include "game/drone/player_health.h"
#include "game/level/game_manager.h"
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
std::function<void()> Callback(GameManager* gm, void (GameManager::*op)()) {
  return [self = Ref<GameManager>(gm), op] {
    if (GameManager* g = self.get()) (g->*op)();
  };
}

}  // namespace

std::string GameManager::ModeLevelSuffix() const {
  return std::to_string(CloudMode) + "Level_No_" + std::to_string(CloudLevel);
}

void GameManager::ShowCoins() {
  const int32_t stored = rt().prefs().GetInt(prefs::kCoinSave, 0);
  totalCoins = stored;
  if (CoinText) CoinText->text = std::to_string(stored);
}

void GameManager::RefillWeapon() {
  if (controllerUI && controllerUI->weapon) controllerUI->weapon->RefillAmmo();
}

// --- double reward ---

void GameManager::DoubleRewardButton() {
  Runtime& r = rt();
  if (!CloudInitializer::instance(r)) return;
  FireEvent("RWD_Double_Reward_Button_Mode_" + ModeLevelSuffix());
  AdManagerMediation* ads = AdManagerMediation::Instance(r);
  if (RemoteBool(r, remote_keys::kDoubleRewardAd) && ads)
    ads->ShowRewardedAds(Callback(this, &GameManager::GriveDoubleReward));
}

void GameManager::GriveDoubleReward() {
  Runtime& r = rt();
  r.time().timeScale = 1.0f;
  const int32_t reward = DoubleReward;
  DoubleReward = DoubleReward + reward;
  if (RewardText) RewardText->text = std::to_string(DoubleReward);
  totalCoins = prefs::AddCoins(r.prefs(), reward);
  SetActive(Reward2xButton, false);
  SetActive(RewardGrantedPanel, true);
}

// --- health refill ---

void GameManager::PlayerHealthLow() {
  SetActive(HealthRefillAdButton, true);
  SetActive(BloodEffect, true);
}

void GameManager::WatchAdForHealth() {
  Runtime& r = rt();
  if (!CloudInitializer::instance(r)) return;
  FireEvent("RWD_health_refill_ad_btn_gp");
  AdManagerMediation* ads = AdManagerMediation::Instance(r);
  if (RemoteBool(r, remote_keys::kHealthRefillRewardAd) && ads) {
    ads->ShowRewardedAds(Callback(this, &GameManager::GiveRewardHealthRefilled));
    r.time().timeScale = 0.0f;
  }
  SetActive(HealthRefillAdButton, false);
}

void GameManager::GiveRewardHealthRefilled() {
  rt().time().timeScale = 1.0f;
  if (UseSharedHealth)
    RefillSharedHealth();
  else
    OnRefillHealthEvent.Raise(this);
  SetActive(HealthRefillAdButton, false);
}

void GameManager::RefillSharedHealth() {
  SharedCurrentHealth = SharedMaxHealth;
  // A drone shot down is brought back whole: shown again (its camera and weapons with it) and
  // with health, so that both drones have to fall again for the level to end. Healing the
  // hidden drone alone left it out of play with health, and the level could no longer be lost.
  // Once the level has ended nothing comes back.
  for (const Ref<PlayerHealth>& p : players) {
    PlayerHealth* h = p.get();
    if (!h) continue;
    if (h->health <= 0) {
      if (levelEnded_) continue;
      h->gameObject().SetActive(true);
    }
    h->health = SharedMaxHealth / 2;
    h->UpdateHealthUI();
  }
  UpdateCombinedHealth();
}

// --- ammunition refill ---

void GameManager::AmmoRefillPopUpPanel() {
  rt().time().timeScale = 0.0f;
  SetActive(AmmoRefillPopUp, true);
  SetActive(HUD_Canvas, false);
  FireEvent("Show_Ammo_Refill_Panel_Mode_" + ModeLevelSuffix());
}

void GameManager::buyAmmoButton() {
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
    // This one event has no underscore after "Level_No".
    FireEvent("Ammo_Refil_Buy_Btn_Mode_" + std::to_string(CloudMode) + "Level_No" + std::to_string(CloudLevel));
  } else {
    SetActive(NotCashPanel, true);  // the game stays paused until that panel is closed
  }
  SetActive(AmmoRefillPopUp, false);
}

void GameManager::NotCashCloseBtn() {
  rt().time().timeScale = 1.0f;
  SetActive(HUD_Canvas, true);
  SetActive(AmmoRefillPopUp, false);
  SetActive(NotCashPanel, false);
}

void GameManager::WatchAdForAmmoRefillButton() {
  Runtime& r = rt();
  if (!CloudInitializer::instance(r)) return;
  FireEvent("RWD_Ammo_Refill_Pnl_Btn_Mode_" + ModeLevelSuffix());
  AdManagerMediation* ads = AdManagerMediation::Instance(r);
  if (!RemoteBool(r, remote_keys::kAmmoRefillRewardedAd) || !ads) return;  // the pop-up stays
  SetActive(AmmoRefillPopUp, false);
  ads->ShowRewardedAds(Callback(this, &GameManager::AdWatchedForAmmo), Callback(this, &GameManager::RewardedLoadFailAd));
  r.time().timeScale = 0.0f;
}

void GameManager::AdWatchedForAmmo() {
  rt().time().timeScale = 1.0f;
  SetActive(AmoRefilledImage, true);
  SetActive(HUD_Canvas, true);
  RefillWeapon();
}

void GameManager::RewardedLoadFailAd() {
  rt().time().timeScale = 1.0f;
  SetActive(HUD_Canvas, true);
}

void GameManager::AmmoRefillPopUpCancelButton() {
  rt().time().timeScale = 1.0f;
  SetActive(AmmoRefillPopUp, false);
  SetActive(HUD_Canvas, true);
  FireEvent("Ammo_Refill_Pnl_Cancel_Btn_Mode_" + ModeLevelSuffix());
}

// --- coins for an advertisement ---

void GameManager::WatchAd_GetCoin() {
  Runtime& r = rt();
  if (!CloudInitializer::instance(r)) return;
  FireEvent("RWD_GamePlay_WatchAd_GetCoin_Button");
  if (AdManagerMediation* ads = AdManagerMediation::Instance(r))
    ads->ShowRewardedAds(Callback(this, &GameManager::RewardedAdComplete));
}

void GameManager::RewardedAdComplete() {
  prefs::AddCoins(rt().prefs(), kCoinRewardAmount);
  SetActive(CoinReward, true);
  ShowCoins();
}

}  // namespace dovra
