/*
 * Runs the garage around one index, DroneIndex, which browsing changes and which buying, upgrading
 * and picking act on. Every change of drone passes through Show, which hides the old model, moves
 * the index and lets SetDroneData fill the bars, texts and buttons. The preference store holds the
 * lasting state and the droneData records are a copy for display, so an unlock or upgrade writes
 * the store first and then refreshes the view. Advertisement rewards come back through callbacks
 * that end in Unlocked or DroneUpgrate.
 */
#include "game/menu/drone_garage_handler.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/game_object.h"
#include "engine/text/format.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/ads/ad_manager_mediation.h"
#include "game/level/pref_keys.h"
#include "game/menu/main_menu_handler.h"
#include "game/menu/sound_manager.h"
#include "game/services/cloud_initializer.h"
#include "sdk/service_hub.h"

namespace dovra {

namespace {

void SetActive(const Ref<GameObject>& obj, bool active) {
  if (obj) obj->SetActive(active);
}

// An index outside the list is ignored, so a marker list may be shorter than droneData.
void SetActiveAt(const std::vector<Ref<GameObject>>& v, int i, bool active) {
  if (i >= 0 && i < static_cast<int>(v.size())) SetActive(v[static_cast<size_t>(i)], active);
}

void SetFill(const Ref<Image>& bar, float fill) {
  if (bar) bar->fillAmount = fill;
}

}  // namespace

// Null when DroneIndex lies outside droneData, as with an empty list. The pointer leads into the
// vector and must not be kept across a change of its size.
DroneData* DroneGarageHandler::Shown() {
  if (DroneIndex < 0 || DroneIndex >= static_cast<int>(droneData.size())) return nullptr;
  return &droneData[static_cast<size_t>(DroneIndex)];
}

// On the first opening DroneSoundPlay runs before the stored index is loaded; SetDroneData then
// starts the sound again with the clip of the loaded drone. Later openings skip the loading and
// keep the drone that was shown last.
void DroneGarageHandler::OnEnable() {
  SetActive(Garage, true);
  DroneSoundPlay();
  if (SoundManager* sound = SoundManager::instance(rt())) sound->BGSoundOffON(false);
  Schedule(&DroneGarageHandler::ShowEvents, kShowEventsDelay);
  // The first opening loads the stored drones at once, so that the panel is right on the
  // frame it opens.
  if (!opened_) {
    opened_ = true;
    FirstOpening();
  }
}

// The tracker event is sent even without a CloudInitializer; FireEvent drops its event in that
// case.
void DroneGarageHandler::ShowEvents() {
  FireEvent("Show_Garage");
  rt().Get<ServiceHub>().tracker().TrackEvent("game_shop_enter");
}

void DroneGarageHandler::FirstOpening() {
  PrefStore& store = rt().prefs();
  // Must come before the loop below, which reads this key back and would otherwise load drone 0 as
  // not owned in a new store.
  store.SetInt(prefs::LockedDroneKey(0), 1);
  DroneIndex = store.GetInt(prefs::kDroneIndex, 0);
  // With 5 drones, a stored index of 7 falls back to drone 0. Only the shown index changes; the
  // stored one stays until BattleButton writes it.
  if (!Shown() && !droneData.empty()) {
    rt().log().Warning("Dovra Stored drone " + std::to_string(DroneIndex) + " is not in the garage; showing drone 0");
    DroneIndex = 0;
  }
  // Every model and highlight is switched off here, so that the SetDroneData call after the loop
  // leaves just the shown drone visible.
  for (size_t i = 0; i < droneData.size(); ++i) {
    DroneData& d = droneData[i];
    const int n = static_cast<int>(i);
    d.UpgradeValue = store.GetFloat(prefs::UpgradeValueKey(n), 0.0f);
    d.UpgrationLevel = store.GetInt(prefs::UpgrationLevelKey(n), 0);
    CheckStoredUpgrade(d, n);
    d.IsLocked = store.GetInt(prefs::LockedDroneKey(n), 0);
    // Despite its name, IsLocked is 1 for an owned drone, so the lock marker appears for any other
    // value.
    SetActiveAt(LockedImage, n, d.IsLocked != 1);
    SetActiveAt(GlowImage, n, false);
    SetActive(d.Drone, false);
  }
  if (DroneData* d = Shown()) SetDroneData(*d);
}

// A damaged stored upgrade is shown within its range (level 0..4, bonus 0..0.08) instead of
// overfilling or emptying the bars; the stored values themselves are left for the next upgrade.
void DroneGarageHandler::CheckStoredUpgrade(DroneData& d, int index) {
  // The largest bonus is 4 * 0.02 = 0.08. The 1e-4 margin accepts the rounding error that builds
  // up when DroneUpgrate adds 0.02 step by step.
  const float maxBonus = kMaxUpgradeLevel * kUpgradeStep;
  if (d.UpgrationLevel >= 0 && d.UpgrationLevel <= kMaxUpgradeLevel && std::isfinite(d.UpgradeValue) &&
      d.UpgradeValue >= 0.0f && d.UpgradeValue <= maxBonus + 1e-4f)
    return;
  rt().log().Warning("Dovra Drone " + std::to_string(index) + ": the stored upgrade (level " +
                     std::to_string(d.UpgrationLevel) + ", bonus " + FormatInvariant(d.UpgradeValue) +
                     ") is out of range; shown within it");
  // Level 6 becomes 4 and a bonus of 0.5 becomes 0.08. NaN and infinity are replaced by 0 first,
  // since clamping would let NaN through.
  d.UpgrationLevel = std::clamp(d.UpgrationLevel, 0, kMaxUpgradeLevel);
  d.UpgradeValue = std::isfinite(d.UpgradeValue) ? std::clamp(d.UpgradeValue, 0.0f, maxBonus) : 0.0f;
}

void DroneGarageHandler::OnDisable() {
  if (DroneSound) DroneSound->Stop();
  if (BG_Sound) BG_Sound->Stop();
  SetActive(Garage, false);
  if (SoundManager* sound = SoundManager::instance(rt())) sound->BGSoundOffON(true);
}

// The record passed in must be the one at DroneIndex: the model and bars come from the record, but
// ownership and highlight are looked up by the index. The previous drone is not hidden here; Show
// does that.
void DroneGarageHandler::SetDroneData(DroneData& data) {
  PrefStore& store = rt().prefs();
  SetActive(data.Drone, true);
  DroneObject = data.Drone;
  SetFill(Damage, data.Damage);
  SetFill(Speed, data.Speed);
  SetFill(Armor, data.Armor);
  SetFill(Shield, data.Shield);

  // Ownership is read again from the store, which is how an unlock that Unlocked has just written
  // reaches the buttons.
  data.IsLocked = store.GetInt(prefs::LockedDroneKey(DroneIndex), 0);
  const bool owned = data.IsLocked == 1;
  if (owned) {
    if (PriceText) PriceText->gameObject().SetActive(false);
    SetActive(BuyDroneBtn, false);
    SetActive(BattleBtn, true);
    SetActive(UpgrationButton, data.UpgrationLevel < kMaxUpgradeLevel);
  } else {
    if (PriceText) {
      PriceText->gameObject().SetActive(true);
      PriceText->text = std::to_string(data.Price);
    }
    SetActive(BuyDroneBtn, true);
    SetActive(BattleBtn, false);
    SetActive(UpgrationButton, false);
  }
  SetActiveAt(GlowImage, DroneIndex, true);
  ShowLevel(data);
  DroneSoundPlay();
}

// All three texts show the same level, and the bonus is added to all four bars. A base damage of
// 0.5 at level 3 with bonus 0.06 gives "3/4" and a fill of 0.56.
void DroneGarageHandler::ShowLevel(const DroneData& d) {
  const std::string level = std::to_string(d.UpgrationLevel) + "/4";
  for (const Ref<Text>* t : {&DamageLevelText, &SpeedLevelText, &ArmorLevelText})
    if (*t) (*t)->text = level;
  SetFill(Damage, d.Damage + d.UpgradeValue);
  SetFill(Speed, d.Speed + d.UpgradeValue);
  SetFill(Armor, d.Armor + d.UpgradeValue);
  SetFill(Shield, d.Shield + d.UpgradeValue);
}

void DroneGarageHandler::HideShown() {
  if (DroneData* d = Shown()) SetActive(d->Drone, false);
  SetActiveAt(GlowImage, DroneIndex, false);
}

void DroneGarageHandler::Show(int index) {
  // Has to run before DroneIndex changes, because HideShown finds the old model and highlight
  // through that index.
  HideShown();
  DroneIndex = index;
  if (DroneData* d = Shown()) SetDroneData(*d);
}

void DroneGarageHandler::RightButton() {
  // Browsing stops at the last drone instead of wrapping round; the cue plays either way.
  if (DroneIndex + 1 < static_cast<int>(droneData.size())) Show(DroneIndex + 1);
  PlayCue("Level");
}

void DroneGarageHandler::LeftButton() {
  if (DroneIndex > 0 && !droneData.empty()) Show(DroneIndex - 1);
  PlayCue("Level");
}

void DroneGarageHandler::DroneSelectButton(int index) {
  if (index < 0 || index >= static_cast<int>(droneData.size())) {
    rt().log().Warning("Dovra The garage has no drone " + std::to_string(index));
    return;
  }
  Show(index);
  PlayCue("Free");
}

// The store is written before SetDroneData, which reads ownership from it. When the player has
// browsed on since asking for the advertisement, index differs from DroneIndex and the shown
// drone's view is left alone; only the unlocked drone's marker changes.
void DroneGarageHandler::Unlocked(int index) {
  PrefStore& store = rt().prefs();
  store.SetInt(prefs::LockedDroneKey(index), 1);
  if (index == DroneIndex)
    if (DroneData* d = Shown()) SetDroneData(*d);
  SetActiveAt(LockedImage, index, false);
  SetActive(ParticleEffect, true);
  SetActive(DroneUnlockedImage, true);
  store.SetInt(prefs::kDroneShow, 0);
}

void DroneGarageHandler::BuyDroneButton() {
  Runtime& r = rt();
  DroneData* d = Shown();
  if (!d) return;
  if (r.prefs().GetInt(prefs::LockedDroneKey(DroneIndex), 0) == 1) return;  // owned: nothing to buy
  // Having exactly the price is enough: at a price of 500, 500 coins buy the drone and 499 open
  // NotCashPanel with nothing deducted.
  if (r.prefs().GetInt(prefs::kCoinSave, 0) < d->Price) {
    SetActive(NotCashPanel, true);
    return;
  }
  // The price is widened to 64 bits before it is negated, so the negation cannot overflow.
  prefs::AddCoins(r.prefs(), -static_cast<int64_t>(d->Price));
  if (MainMenuHandler* menu = MainMenuHandler::Instance(r)) menu->CoinTextUpdate();
  Unlocked(DroneIndex);
  PlayCue("DroneUnlock");
  FireEvent("Drone_Unlock_Buy_Button");
}

void DroneGarageHandler::UnlockByWatchAdBtn() {
  Runtime& r = rt();
  SetActiveAt(GlowImage, DroneIndex, false);
  if (!CloudInitializer::instance(r)) return;
  FireEvent("rwd_grg_drone_unlock_ad_btn");
  AdManagerMediation* ads = AdManagerMediation::Instance(r);
  if (!ads || !Shown()) return;
  // The drone shown when the advertisement was asked for is the one unlocked.
  ads->ShowRewardedAds([self = Ref<DroneGarageHandler>(this), index = DroneIndex] {
    // The garage may be gone by the time the reward arrives, so the reference is resolved and
    // checked inside the callback.
    DroneGarageHandler* g = self.get();
    if (!g) return;
    g->Unlocked(index);
    g->PlayCue("DroneUnlock");
  });
}

void DroneGarageHandler::BattleButton() {
  Runtime& r = rt();
  PlayCue("Play");
  if (r.prefs().GetInt(prefs::LockedDroneKey(DroneIndex), 0) != 1) {
    r.log().Warning("Dovra Drone " + std::to_string(DroneIndex) + " is not owned; the flown drone stays");
    return;
  }
  // Within this class the flown drone is stored only here, so browsing alone does not change it.
  // It is saved before the CloudInitializer check and so does not depend on event reporting.
  r.prefs().SetInt(prefs::kDroneIndex, DroneIndex);
  if (CloudInitializer::instance(r)) {
    // Events count drones from 1: index 0 is reported as "Garage_Drone_No_Select_1".
    FireEvent("Garage_Drone_No_Select_" + std::to_string(DroneIndex + 1));
    FireEvent("Garage_Battle_Btn");
  }
}

void DroneGarageHandler::UpgradeByAdButton() {
  Runtime& r = rt();
  if (!CloudInitializer::instance(r)) return;
  FireEvent("RWD_Drone_Upgrade_Watch_Ad_Button");
  if (AdManagerMediation* ads = AdManagerMediation::Instance(r))
    ads->ShowRewardedAds([self = Ref<DroneGarageHandler>(this)] {
      if (DroneGarageHandler* g = self.get()) g->DroneUpgrate();
    });
}

// Works from the stored values, not the record, which CheckStoredUpgrade may have corrected for
// display. A negative level counts as 0, and a negative or non-finite bonus is rebuilt from the
// level: level 2 with bonus -1 gives 0.04, and the upgrade then stores level 3 and 0.06.
void DroneGarageHandler::DroneUpgrate() {
  PrefStore& store = rt().prefs();
  const int32_t level = std::max(0, store.GetInt(prefs::UpgrationLevelKey(DroneIndex), 0));
  float bonus = store.GetFloat(prefs::UpgradeValueKey(DroneIndex), 0.0f);
  if (!std::isfinite(bonus) || bonus < 0.0f) bonus = level * kUpgradeStep;
  // At level 4 or above nothing is written and no popup opens.
  if (level >= kMaxUpgradeLevel) return;
  SetActive(WatchAdRewardPopup, true);
  store.SetInt(prefs::UpgrationLevelKey(DroneIndex), level + 1);
  bonus += kUpgradeStep;
  store.SetFloat(prefs::UpgradeValueKey(DroneIndex), bonus);
  if (DroneData* d = Shown()) {
    d->UpgrationLevel = level + 1;
    d->UpgradeValue = bonus;
    ShowLevel(*d);
  }
  // ShowLevel does not touch the buttons, so the upgrade button is hidden here once the last level
  // is reached.
  if (level + 1 == kMaxUpgradeLevel) SetActive(UpgrationButton, false);
}

void DroneGarageHandler::DroneSoundPlay() {
  PrefStore& store = rt().prefs();
  // A stored 0, also the default for a missing key, means the sound is on; kMusicSave works the
  // same way. The drone's sound restarts on each call, while the music starts only if it is not
  // already playing, so browsing does not interrupt it.
  if (store.GetInt(prefs::kSoundSave, 0) == 0 && DroneSound) {
    DroneSound->Stop();
    if (DroneIndex >= 0 && DroneIndex < static_cast<int>(Sounds.size()))
      DroneSound->clip = Sounds[static_cast<size_t>(DroneIndex)];
    DroneSound->Play();
  }
  if (store.GetInt(prefs::kMusicSave, 0) == 0 && BG_Sound && !BG_Sound->isPlaying()) BG_Sound->Play();
}

void DroneGarageHandler::FireEvent(const std::string& name) {
  if (CloudInitializer* ci = CloudInitializer::instance(rt())) ci->FireEvent(name);
}

void DroneGarageHandler::PlayCue(const char* cue) {
  if (SoundManager* sound = SoundManager::instance(rt())) sound->ButtonSound(cue);
}

}  // namespace dovra
