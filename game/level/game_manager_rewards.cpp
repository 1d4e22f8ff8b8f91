// Coin and refill offers of the level controller. Until the offers are built these operations
// only answer the calls that the level flow makes.
#include "engine/runtime/runtime.h"
#include "engine/scene/game_object.h"
#include "game/level/game_manager.h"

namespace dovra {

void GameManager::DoubleRewardButton() {}
void GameManager::WatchAdForHealth() {}
void GameManager::buyAmmoButton() {}
void GameManager::WatchAdForAmmoRefillButton() {}
void GameManager::AmmoRefillPopUpCancelButton() {}
void GameManager::NotCashCloseBtn() {}
void GameManager::WatchAd_GetCoin() {}
void GameManager::PlayerHealthLow() {
  if (HealthRefillAdButton) HealthRefillAdButton->SetActive(true);
  if (BloodEffect) BloodEffect->SetActive(true);
}
void GameManager::AmmoRefillPopUpPanel() {}
void GameManager::GriveDoubleReward() {}
void GameManager::GiveRewardHealthRefilled() {}
void GameManager::AdWatchedForAmmo() {}
void GameManager::RewardedLoadFailAd() {}
void GameManager::RewardedAdComplete() {}

}  // namespace dovra
