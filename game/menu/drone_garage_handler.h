#pragma once
// DroneGarageHandler: the garage panel of the main menu (panel 7). A 3D showcase in which the
// player browses the drones of `droneData`, sees their stat bars (base value + upgrade bonus) and
// upgrade level ("N/4"), buys a drone with coins or unlocks it with a rewarded advertisement,
// upgrades the shown drone with a rewarded advertisement (level 0..4, +0.02 bonus each) and picks
// the drone to fly. Drone i is stored under "LockedDrone" + i (1 = owned), "UpgrationLevel" + i
// and "UpgradeValue" + i; the flown drone under "DroneIndex". Drone 0 is always owned.
//
// The first opening stores drone 0 as owned and loads every drone's stored ownership and
// upgrade. Opening the panel (enable) shows the showcase, plays the drone's sound, stops the menu's
// music and, 1 s later, reports "Show_Garage" and "game_shop_enter"; closing it stops the
// garage's sounds, hides the showcase and resumes the menu's music when it is on.
#include <cstdint>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "game/menu/drone_records.h"

namespace dovra {

class AudioSource;
class Image;
class Text;

class DroneGarageHandler : public Component {
 public:
  std::vector<DroneData> droneData;        // the drones, in browsing order
  std::vector<Ref<GameObject>> LockedImage;  // lock marker of each drone's thumbnail
  std::vector<Ref<GameObject>> GlowImage;    // highlight of the shown drone's thumbnail
  Ref<GameObject> DroneObject;             // the model shown now
  Ref<Text> DamageLevelText, SpeedLevelText, ArmorLevelText;  // level + "/4"
  Ref<Image> Damage, Speed, Armor, Shield;  // stat bars
  Ref<Text> PriceText;                     // price of a drone not owned
  Ref<GameObject> BuyDroneBtn;
  Ref<GameObject> BattleBtn;
  Ref<GameObject> NotCashPanel;
  Ref<GameObject> WatchAdRewardPopup;      // shown after an upgrade
  Ref<GameObject> UpgrationButton;
  Ref<GameObject> ParticleEffect;          // shown after a purchase or unlock
  Ref<GameObject> DroneUnlockedImage;      // shown after a purchase or unlock
  int32_t DroneIndex = 0;                  // the shown drone
  Ref<GameObject> Garage;                  // root of the 3D showcase
  Ref<AudioSource> DroneSound;             // the shown drone's sound
  Ref<AudioSource> BG_Sound;               // the garage's own music
  std::vector<AudioClipRef> Sounds;        // each drone's sound

  void RightButton();
  void LeftButton();
  void DroneSelectButton(int index);
  void BuyDroneButton();
  void UnlockByWatchAdBtn();
  void BattleButton();
  void UpgradeByAdButton();
  // Shows one drone of droneData (the one at DroneIndex).
  void SetDroneData(DroneData& data);
  // The upgrade reward: one level more for the shown drone, up to 4.
  void DroneUpgrate();
  void DroneSoundPlay();

  static constexpr int32_t kMaxUpgradeLevel = 4;
  static constexpr float kUpgradeStep = 0.02f;
  static constexpr double kShowEventsDelay = 1.0;  // seconds of game time

  void OnEnable() override;
  void OnDisable() override;

 private:
  void FirstOpening();
  bool opened_ = false;
  DroneData* Shown();
  void Show(int index);
  void HideShown();
  void ShowLevel(const DroneData& d);
  void CheckStoredUpgrade(DroneData& d, int index);
  void Unlocked(int index);
  void ShowEvents();
  void FireEvent(const std::string& name);
  void PlayCue(const char* cue);
};

}  // namespace dovra
