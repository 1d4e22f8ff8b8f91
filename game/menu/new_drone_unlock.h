#pragma once
// NewDroneUnlock: the new-drone offer of the gameplay scenes, opened by the level controller
// after the level that the remote "Show_New_Drone_Unlock_Panel" names. When first shown it
// offers the first drone not yet owned from "UnlockDroneIndex_" (default 2) on, or hides itself
// when every such drone is owned. The offer's rewarded advertisement gives the player that
// drone: it is stored as owned and as the flown drone ("LockedDrone" + i = 1, "DroneIndex" = i),
// and the drone showcase plays at the next level start ("DroneShow" = 0).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace dovra {

class Image;
class Text;

class NewDroneUnlock : public Component {
 public:
  Ref<Image> DroneImage, DroneImage2;       // show the offered drone's picture
  std::vector<std::string> nameDrone;       // drone names, by drone index
  Ref<Text> Nametext, NameText2;            // show the offered drone's name
  std::vector<std::string> DroneSprites;    // pictures (paths under content/), by drone index
  int32_t UnlockDroneIndex = 2;             // the offered drone
  Ref<GameObject> UnlockedDronePopUp;       // shown after the reward
  Ref<GameObject> Panel;                    // the offer panel; this component's object when empty

  void WatchAdButton();
  void Nothanks();
  // The reward of the offer's advertisement.
  void DroneUnlocked();

  void OnEnable() override;

 private:
  bool shown_ = false;
  void HidePanel();
  void FireEvent(const std::string& name);
};

}  // namespace dovra
