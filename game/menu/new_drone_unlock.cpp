/*
 * Picks one drone to offer when the component is first enabled, then gives it as the reward of an
 * advertisement or closes the offer. OnEnable settles UnlockDroneIndex, and DroneUnlocked later
 * stores that same index, so the drone shown is the drone given. Progress is kept in the
 * preference store, where the next offer resumes its search.
 */
#include "game/menu/new_drone_unlock.h"

#include "engine/runtime/runtime.h"
#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/ads/ad_manager_mediation.h"
#include "game/level/pref_keys.h"
#include "game/services/cloud_initializer.h"

namespace dovra {

void NewDroneUnlock::OnEnable() {
  // The choice is made once per component; enabling it again keeps the same drone and fires no
  // second event.
  if (shown_) return;
  shown_ = true;
  PrefStore& store = rt().prefs();
  int32_t index = store.GetInt(prefs::kUnlockDroneIndex, prefs::kUnlockDroneIndexDefault);
  if (index < 0) index = 0;
  // The number of names sets how many drones can be offered. With 5 names, a stored index of 2 and
  // drone 2 owned, the loop stops at 3 if that one is not owned. If 2, 3 and 4 are all owned it
  // reaches 5, and the panel is hidden with nothing stored.
  const int32_t count = static_cast<int32_t>(nameDrone.size());
  while (index < count && store.GetInt(prefs::LockedDroneKey(index), 0) == 1) ++index;
  if (index >= count) {
    HidePanel();
    return;
  }
  UnlockDroneIndex = index;
  const std::string& name = nameDrone[static_cast<size_t>(index)];
  for (const Ref<Text>* t : {&Nametext, &NameText2})
    if (*t) (*t)->text = name;
  // The picture list may be shorter than the name list; the images then keep what they show.
  if (index < static_cast<int32_t>(DroneSprites.size()))
    for (const Ref<Image>* img : {&DroneImage, &DroneImage2})
      if (*img) (*img)->sprite = DroneSprites[static_cast<size_t>(index)];
  // The next search starts from this drone, skipping the owned ones before it.
  store.SetInt(prefs::kUnlockDroneIndex, index);
  FireEvent("New_Drone_Unlock_Panel_Show");
}

void NewDroneUnlock::WatchAdButton() {
  Runtime& r = rt();
  if (!CloudInitializer::instance(r)) return;
  FireEvent("RWD_LvlComplete_DroneUnlock_pnl");
  if (AdManagerMediation* ads = AdManagerMediation::Instance(r))
    ads->ShowRewardedAds([self = Ref<NewDroneUnlock>(this)] {
      if (NewDroneUnlock* n = self.get()) n->DroneUnlocked();
    });
}

// Relies on the index chosen in OnEnable. The ownership key and the flown drone are written
// together, so the drone selected is one the player owns.
void NewDroneUnlock::DroneUnlocked() {
  PrefStore& store = rt().prefs();
  if (UnlockedDronePopUp) UnlockedDronePopUp->SetActive(true);
  store.SetInt(prefs::kDroneShow, 0);
  store.SetInt(prefs::LockedDroneKey(UnlockDroneIndex), 1);
  store.SetInt(prefs::kDroneIndex, UnlockDroneIndex);
}

void NewDroneUnlock::Nothanks() {
  FireEvent("New_Drone_Unlock_Pnl_No_Thanks_btn");
  HidePanel();
}

void NewDroneUnlock::HidePanel() {
  if (Panel)
    Panel->SetActive(false);
  else
    gameObject().SetActive(false);
}

void NewDroneUnlock::FireEvent(const std::string& name) {
  if (CloudInitializer* ci = CloudInitializer::instance(rt())) ci->FireEvent(name);
}

}  // namespace dovra
