/*
 * Publishes two free-mode components to the type registry by pairing text names with pointers to
 * their members. RegisterFreeModeTypes passes one registry to two file-local functions, and each
 * of these describes a single class in one chained call that starts at Add. No component is
 * created here: the registry receives member pointers plus a small function that fetches the
 * current instance once it is given a Runtime. The compiler checks the pointers but not the
 * strings beside them, so a mistyped name still builds.
 */
#include "engine/audio/audio_source.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/camera.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/drone/controller_ui_handler.h"
#include "game/drone/drone_camera_controller.h"
#include "game/freemode/enemy_wave.h"
#include "game/freemode/free_mode_enemy_manager.h"
#include "game/freemode/free_mode_manager.h"
#include "game/game_types.h"

namespace dovra {

namespace {

// Each string repeats its C++ identifier letter for letter, unusual spellings such as IsWating and
// AmoRefilledImage included. Renaming a member breaks the build at its pointer but leaves the
// string as it was, so both have to be considered together.
void RegisterFreeModeManager(TypeRegistry& reg) {
  using F = FreeModeManager;
  // Data members go through Field, methods through Op, and members of the nested Statics type
  // through Static. NewSceneLoad and NewSecneLoad are two separate methods, so neither entry is a
  // duplicate. The lambda captures nothing and takes the Runtime as an argument, so the instance
  // is looked up when it is called, not at registration.
  reg.Add<F>("FreeModeManager")
      .Field("controllerUI", &F::controllerUI)
      .Field("TouchPanel", &F::TouchPanel)
      .Field("UICamera", &F::UICamera)
      .Field("DroneCamera", &F::DroneCamera)
      .Field("Environment", &F::Environment)
      .Field("TimeBar", &F::TimeBar)
      .Field("TimeText", &F::TimeText)
      .Field("HealthText", &F::HealthText)
      .Field("HealthBar", &F::HealthBar)
      .Field("HealthImage", &F::HealthImage)
      .Field("BloodEffect", &F::BloodEffect)
      .Field("IntractableUI", &F::IntractableUI)
      .Field("CoinText", &F::CoinText)
      .Field("ShowCutScene", &F::ShowCutScene)
      .Field("HealthRefillAdButton", &F::HealthRefillAdButton)
      .Field("WatchAdTextCountDown", &F::WatchAdTextCountDown)
      .Field("AmmoRefillPopUp", &F::AmmoRefillPopUp)
      .Field("AmoRefilledImage", &F::AmoRefilledImage)
      .Field("CompletedPanel", &F::CompletedPanel)
      .Field("FailedPanel", &F::FailedPanel)
      .Field("FailReasonText", &F::FailReasonText)
      .Field("PausedPanel", &F::PausedPanel)
      .Field("LoadingPanel", &F::LoadingPanel)
      .Field("HUD_Canvas", &F::HUD_Canvas)
      .Field("FadeScreen", &F::FadeScreen)
      .Field("NotCashPanel", &F::NotCashPanel)
      .Field("VocalSound", &F::VocalSound)
      .Field("ObjectivePanel", &F::ObjectivePanel)
      .Field("TopToContinue", &F::TopToContinue)
      .Field("ObjectiveTxt", &F::ObjectiveTxt)
      .Field("message", &F::message)
      .Field("VocalClips", &F::VocalClips)
      .Field("WriteText", &F::WriteText)
      .Field("CloudMOD", &F::CloudMOD)
      .Field("CloudWave", &F::CloudWave)
      .Field("mode", &F::mode)
      .Field("IsLevelFailed", &F::IsLevelFailed)
      .Field("IsWating", &F::IsWating)
      .Field("CoinReward", &F::CoinReward)
      .Op("Button", &F::Button)
      .Op("LevelCompleted", &F::LevelCompleted)
      .Op("TopToContinueBtn", &F::TopToContinueBtn)
      .Op("ShowText", &F::ShowText)
      .Op("ShowDronecutScene", &F::ShowDronecutScene)
      .Op("LoadSceneAsync", &F::LoadSceneAsync)
      .Op("NextWaveStart", &F::NextWaveStart)
      .Op("NewSceneLoad", &F::NewSceneLoad)
      .Op("NewSecneLoad", &F::NewSecneLoad)
      .Op("ResetValue", &F::ResetValue)
      .Op("HealthRefillWithCoinBtn", &F::HealthRefillWithCoinBtn)
      .Op("WatchAdForHealth", &F::WatchAdForHealth)
      .Op("buyAmmoButton", &F::buyAmmoButton)
      .Op("WatchAdForAmmoRefillButton", &F::WatchAdForAmmoRefillButton)
      .Op("AmmoRefillPopUpCancelButton", &F::AmmoRefillPopUpCancelButton)
      .Op("NotCashCloseBtn", &F::NotCashCloseBtn)
      .Op("WatchAd_GetCoin", &F::WatchAd_GetCoin)
      .Op("PlayerHealthLow", &F::PlayerHealthLow)
      .Op("AmmoRefillPopUpPanel", &F::AmmoRefillPopUpPanel)
      .Op("GiveRewardHealthRefilled", &F::GiveRewardHealthRefilled)
      .Op("AdWatchedForAmmo", &F::AdWatchedForAmmo)
      .Op("RewardedLoadFailAd", &F::RewardedLoadFailAd)
      .Op("RewardedAdComplete", &F::RewardedAdComplete)
      .Static("Instance", &F::Statics::Instance)
      .Static("CurMode", &F::Statics::CurMode)
      .Static("CurWave", &F::Statics::CurWave)
      .Instance([](Runtime& rt) -> Component* { return F::Instance(rt); });
}

// Follows the same pattern as the manager above. The static and its accessor are both spelled
// Intance here, so a search for Instance misses them.
void RegisterFreeModeEnemyManager(TypeRegistry& reg) {
  using W = FreeModeEnemyManager;
  // The declared return type turns whatever pointer the accessor returns into a Component pointer,
  // which gives both registrations the same lambda signature.
  reg.Add<W>("FreeModeEnemyManager")
      .Field("PartExplosionTemplate", &W::PartExplosionTemplate)
      .Field("DronePlayer", &W::DronePlayer)
      .Field("KilledEnemyText", &W::KilledEnemyText)
      .Field("EnemyCount", &W::EnemyCount)
      .Field("enemyWaves", &W::enemyWaves)
      .Field("EnemySpwanTime", &W::EnemySpwanTime)
      .Field("CurLevel", &W::CurLevel)
      .Field("IsRotationAlreadySet", &W::IsRotationAlreadySet)
      .Field("IsCompleted", &W::IsCompleted)
      .Op("StartLevel", &W::StartLevel)
      .Op("NewWaveStart", &W::NewWaveStart)
      .Op("EnemyKilled", &W::EnemyKilled)
      .Op("LevelEnd", &W::LevelEnd)
      .Op("ResetValue", &W::ResetValue)
      .Op("LevelActive", &W::LevelActive)
      .Static("Intance", &W::Statics::Intance)
      .Instance([](Runtime& rt) -> Component* { return W::Intance(rt); });
}

}  // namespace

// RegisterGameTypes calls this between the level and menu types. A further free-mode component
// needs its own function above and a call here.
void RegisterFreeModeTypes(TypeRegistry& reg) {
  RegisterFreeModeManager(reg);
  RegisterFreeModeEnemyManager(reg);
}

}  // namespace dovra
