/*
 * Registers the garage panel and the drone unlock popup in the type registry, binding their public
 * fields and button operations to text names. Neither gets a static or an instance accessor,
 * unlike the calendar and DroneUpgrade registrations.
 */
#include "engine/audio/audio_source.h"
#include "engine/reflect/type_registry.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/menu/drone_garage_handler.h"
#include "game/menu/menu_topics.h"
#include "game/menu/new_drone_unlock.h"

namespace dovra {

// DroneGarageHandler, NewDroneUnlock
void RegisterGarageTypes(TypeRegistry& reg) {
  using G = DroneGarageHandler;
  // The audio, image and text headers included above complete types that the garage header only
  // declares for its Ref fields. SetDroneData has no entry, as it expects a record matching
  // DroneIndex; opened_ has none either, so the first-opening state stays internal to the
  // component. DroneUpgrate is registered besides UpgradeByAdButton, and calling it by name grants
  // the level without an advertisement.
  reg.Add<G>("DroneGarageHandler")
      .Field("droneData", &G::droneData)
      .Field("LockedImage", &G::LockedImage)
      .Field("GlowImage", &G::GlowImage)
      .Field("DroneObject", &G::DroneObject)
      .Field("DamageLevelText", &G::DamageLevelText)
      .Field("SpeedLevelText", &G::SpeedLevelText)
      .Field("ArmorLevelText", &G::ArmorLevelText)
      .Field("Damage", &G::Damage)
      .Field("Speed", &G::Speed)
      .Field("Armor", &G::Armor)
      .Field("Shield", &G::Shield)
      .Field("PriceText", &G::PriceText)
      .Field("BuyDroneBtn", &G::BuyDroneBtn)
      .Field("BattleBtn", &G::BattleBtn)
      .Field("NotCashPanel", &G::NotCashPanel)
      .Field("WatchAdRewardPopup", &G::WatchAdRewardPopup)
      .Field("UpgrationButton", &G::UpgrationButton)
      .Field("ParticleEffect", &G::ParticleEffect)
      .Field("DroneUnlockedImage", &G::DroneUnlockedImage)
      .Field("DroneIndex", &G::DroneIndex)
      .Field("Garage", &G::Garage)
      .Field("DroneSound", &G::DroneSound)
      .Field("BG_Sound", &G::BG_Sound)
      .Field("Sounds", &G::Sounds)
      .Op("RightButton", &G::RightButton)
      .Op("LeftButton", &G::LeftButton)
      .Op("DroneSelectButton", &G::DroneSelectButton)
      .Op("BuyDroneButton", &G::BuyDroneButton)
      .Op("UnlockByWatchAdBtn", &G::UnlockByWatchAdBtn)
      .Op("BattleButton", &G::BattleButton)
      .Op("UpgradeByAdButton", &G::UpgradeByAdButton)
      .Op("DroneUpgrate", &G::DroneUpgrate)
      .Op("DroneSoundPlay", &G::DroneSoundPlay);

  using N = NewDroneUnlock;
  // A member is known to the registry only through its line here; adding one to the class does not
  // register it.
  reg.Add<N>("NewDroneUnlock")
      .Field("DroneImage", &N::DroneImage)
      .Field("DroneImage2", &N::DroneImage2)
      .Field("nameDrone", &N::nameDrone)
      .Field("Nametext", &N::Nametext)
      .Field("NameText2", &N::NameText2)
      .Field("DroneSprites", &N::DroneSprites)
      .Field("UnlockDroneIndex", &N::UnlockDroneIndex)
      .Field("UnlockedDronePopUp", &N::UnlockedDronePopUp)
      .Field("Panel", &N::Panel)
      .Op("WatchAdButton", &N::WatchAdButton)
      .Op("Nothanks", &N::Nothanks)
      .Op("DroneUnlocked", &N::DroneUnlocked);
}

}  // namespace dovra
