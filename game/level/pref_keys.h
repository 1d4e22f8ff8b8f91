#pragma once
// Every key the game keeps in the preference store, with its kind and the default a read uses
// when the key is absent. Keys with an index are a fixed prefix followed directly by the
// decimal index (no separator, no leading zeros): LevelLockedKey(0) is "LevelLocked0".
//
// Integer flags store 1 for "yes" and 0 (or absent) for "no", except "MusicSave" and
// "SoundSave", which store 1 for "off". Every change is written at once; a change of the coin
// balance is a read-modify-write of "CoinSave" (AddCoins).
#include <cstdint>
#include <string>

namespace dovra {

class PrefStore;

namespace prefs {

// --- integers ---
inline constexpr const char* kCoinSave = "CoinSave";                  // coin balance, default 0
inline constexpr const char* kLevelLockedPrefix = "LevelLocked";      // + mode 0..2: highest unlocked level index
inline constexpr const char* kModeLockedPrefix = "ModeLocked";        // + mode 0..3: 1 = can be chosen
inline constexpr const char* kModeCounting = "ModeCounting";          // 3 once the last level of mode 2 is won
inline constexpr const char* kGameCycle = "GameCycle";                // 1 once every level mode is completed
inline constexpr const char* kLevelEvent = "LevelEvent";              // running level number in the cycle
inline constexpr const char* kTutorialKey = "TutorialKey";            // level index the last win moved to
inline constexpr const char* kCompletedTutorial = "CompletedTutorial";  // 1 once the tutorial is done
inline constexpr const char* kSaveAds = "SaveAds";                    // 1: spaced level-completion interstitials
inline constexpr const char* kShowRating = "ShowRating";              // 1 once the player has rated
inline constexpr const char* kDroneShow = "DroneShow";                // 1 once the drone showcase has played
inline constexpr const char* kDroneIndex = "DroneIndex";              // drone the player flies
inline constexpr const char* kLockedDronePrefix = "LockedDrone";      // + drone index: 1 = owned
inline constexpr const char* kUpgrationLevelPrefix = "UpgrationLevel";  // + drone index: upgrades bought, 0..4
inline constexpr const char* kUnlockDroneIndex = "UnlockDroneIndex_"; // default 2
inline constexpr const char* kFreeMode = "FreeMode";                  // 0 = "FreeMode1", 1 = "FreeMode2"
inline constexpr const char* kIsFirstTime = "IsFirstTime";            // 1 once the first launch passed the splash
inline constexpr const char* kFirstTimeUser = "FirstTimeUser";        // never written
inline constexpr const char* kMusicSave = "MusicSave";                // 1 = music off
inline constexpr const char* kSoundSave = "SoundSave";                // 1 = sound effects off
inline constexpr const char* kDrCurrentDayIndex = "DR_CurrentDayIndex";  // next daily-reward slot

// --- floats ---
inline constexpr const char* kUpgradeValuePrefix = "UpgradeValue";    // + drone index: upgrade bonus, 0.02 per upgrade

// --- texts ---
inline constexpr const char* kDrLastClaimUtc = "DR_LastClaimUtc";     // last daily-reward claim (UTC ticks as text)

// Defaults that are not 0.
inline constexpr int32_t kLevelEventDefaultAtStart = 46;  // "LevelEvent" read at level start
inline constexpr int32_t kLevelEventDefaultAtSave = 45;   // "LevelEvent" read at the level save
inline constexpr int32_t kLevelEventCycleStart = 45;      // written when the cycle starts
inline constexpr int32_t kUnlockDroneIndexDefault = 2;

inline std::string LevelLockedKey(int mode) { return kLevelLockedPrefix + std::to_string(mode); }
inline std::string ModeLockedKey(int mode) { return kModeLockedPrefix + std::to_string(mode); }
inline std::string LockedDroneKey(int drone) { return kLockedDronePrefix + std::to_string(drone); }
inline std::string UpgradeValueKey(int drone) { return kUpgradeValuePrefix + std::to_string(drone); }
inline std::string UpgrationLevelKey(int drone) { return kUpgrationLevelPrefix + std::to_string(drone); }

// Adds `delta` coins (negative to spend) to the stored balance and returns the new balance: a
// read-modify-write of "CoinSave". The result saturates at the ends of the 32-bit range.
int32_t AddCoins(PrefStore& store, int64_t delta);

}  // namespace prefs
}  // namespace dovra
