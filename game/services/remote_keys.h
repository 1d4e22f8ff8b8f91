#pragma once
// Remote-configuration keys read outside the ad manager, and the reads themselves.
//
// The first group is copied into CloudInitializer once the launch's fetch has been activated;
// the second is read by its users at the moment of use, from the values the cloud service holds
// then. A key the service does not hold reads as false, 0 or "" (no defaults are registered with
// the service).
#include <string>

namespace dovra {

class Runtime;

namespace remote_keys {

// --- copied into CloudInitializer (in this order) ---
inline constexpr const char* kLevelJumpIsAd = "Level_Jump_IS_Ad";              // whole number
inline constexpr const char* kIsShowDirectFirst = "Is_Show_Direct_First";      // boolean
inline constexpr const char* kInterstitialCooldownTimer = "interstitial_cooldown_timer";  // s
inline constexpr const char* kRateUsShow = "Rate_Us_Show";                     // whole number
inline constexpr const char* kDroneIntAdGap = "drone_int_ad_gap";              // number
inline constexpr const char* kIsShowGaragePanel = "is_show_garage_panel";      // boolean
inline constexpr const char* kShowNewDroneUnlockPanel = "Show_New_Drone_Unlock_Panel";  // 1-based level
inline constexpr const char* kPlayerHealthValue = "Player_Health_Value";       // whole number
inline constexpr const char* kShowBannerAd = "show_banner_ad";                 // boolean
inline constexpr const char* kShowAppOpen = "Show_App_Open";                   // whole number

// --- read at the moment of use ---
inline constexpr const char* kModePanelSecondFreeMode = "Mode_Panel_Second_Free_Mode";
inline constexpr const char* kPlayButtonIsAd = "Play_Button_IS_AD";
inline constexpr const char* kModeButtonIsAd = "Mode_Button_IS_AD";
inline constexpr const char* kLevelButtonIsAd = "Level_Button_IS_AD";
inline constexpr const char* kSaveSettingIsAd = "Save_Setting_IS_AD";
inline constexpr const char* kExitButtonIsAd = "Exit_Button_IS_AD";
inline constexpr const char* kDailyRewardRewardedAd = "Daily_Reward_Rewarded_AD";
inline constexpr const char* kIsShowVideoCutScene = "Is_Show_Video_CutScene";
inline constexpr const char* kRetryButtonIsAd = "Retry_Button_IS_AD";
inline constexpr const char* kHomeButtonIsAd = "Home_Button_IS_AD";
inline constexpr const char* kPausedButtonIsAd = "Paused_Button_IS_AD";
inline constexpr const char* kLevelFailIsAd = "Level_Fail_IS_AD";
inline constexpr const char* kDoubleRewardAd = "Double_Reward_AD";
inline constexpr const char* kHealthRefillRewardAd = "Health_Refill_Reward_AD";
inline constexpr const char* kAmmoRefillRewardedAd = "Ammo_Refill_Rewarded_AD";
inline constexpr const char* kFreeModeObjectivePanel = "Free_Mode_Objective_Panel";
inline constexpr const char* kFreeModeFailMissionIsAd = "Free_Mode_Fail_Mission_IS_AD";
inline constexpr const char* kCarrierModesAmmoControl = "Carrier_Modes_Ammo_Control";  // JSON text
inline constexpr const char* kFreeModesAmmoControl = "Free_Modes_Ammo_Control";        // JSON text

}  // namespace remote_keys

// The current (activated) remote value of `key` from the cloud service of `rt`.
bool RemoteBool(Runtime& rt, const std::string& key);
double RemoteDouble(Runtime& rt, const std::string& key);
std::string RemoteString(Runtime& rt, const std::string& key);

}  // namespace dovra
