/*
 * Runs a calendar of daily coin rewards with a cooldown between claims. The state is the last
 * claim time and the current day index, loaded from the preference store in Awake and written back
 * by Claim. While the object is enabled, TimerStep runs every second to update the countdown and,
 * once the cooldown is over, calls Refresh to open the claim. A claim comes either from the
 * button, after a cooldown test, or from a rewarded advertisement, which skips that test.
 */
#include "game/menu/daily_reward_manager.h"

#include <cmath>

#include "engine/runtime/runtime.h"
#include "engine/scene/game_object.h"
#include "engine/text/format.h"
#include "engine/ui/text.h"
#include "game/ads/ad_manager_mediation.h"
#include "game/level/pref_keys.h"
#include "game/menu/main_menu_handler.h"
#include "game/menu/utc_ticks.h"
#include "game/services/cloud_initializer.h"
#include "game/services/remote_keys.h"
#include "sdk/service_hub.h"

namespace dovra {

namespace {

void SetActive(const Ref<GameObject>& obj, bool active) {
  if (obj) obj->SetActive(active);
}

constexpr int64_t kTicksPerSecond = 10000000;

}  // namespace

DailyRewardManager* DailyRewardManager::instance(Runtime& rt) { return rt.GetStatics<Statics>().instance.get(); }

// Days count from 1 while currentDayIndex counts from 0, hence the + 1 in Claim. A day outside
// 1..7 pays 0.
int32_t DailyRewardManager::RewardForDay(int day) {
  static constexpr int32_t kCoins[] = {100, 500, 1000, 1500, 2000, 2500, 5000};
  return day >= 1 && day <= 7 ? kCoins[day - 1] : 0;
}

void DailyRewardManager::Awake() {
  Runtime& r = rt();
  r.GetStatics<Statics>().instance = this;
  PrefStore& store = r.prefs();
  // Zero stands for no known claim: the time elapsed since then is far longer than a normal
  // cooldown, so the reward is open.
  lastClaimTimeUtc = 0;
  if (store.HasKey(LastClaimKey)) {
    const std::string text = store.GetString(LastClaimKey, "");
    if (auto ticks = utc_ticks::Decode(text))
      lastClaimTimeUtc = *ticks;
    else
      r.log().Warning("Dovra Daily reward: the stored last claim " + Json(text).dump() +
                      " is not a date; the reward can be claimed");
  }
  currentDayIndex = store.GetInt(DayIndexKey, 0);
  if (currentDayIndex < 0 || currentDayIndex >= SlotCount()) {
    r.log().Warning("Dovra Daily reward: the stored day index " + std::to_string(currentDayIndex) +
                    " is outside the calendar; back to day 1");
    currentDayIndex = 0;
  }
}

void DailyRewardManager::OnDestroy() {
  auto& reg = rt().GetStatics<Statics>().instance;
  // Clears the registration only if it is still this object's, so a manager registered later keeps
  // its entry.
  if (reg.get() == this) reg.Reset();
}

void DailyRewardManager::OnEnable() { ManualStart(); }

void DailyRewardManager::OnDisable() { CancelScheduled(&DailyRewardManager::TimerStep); }

void DailyRewardManager::ManualStart() {
  Refresh();
  TimerStep();
  // Cancelling first keeps a single repeating timer however often this is called.
  CancelScheduled(&DailyRewardManager::TimerStep);
  ScheduleRepeating(&DailyRewardManager::TimerStep, 1.0, 1.0);
}

int32_t DailyRewardManager::SlotCount() const {
  // Without authored slots the calendar still runs over seven days, which keeps the modulo in
  // Claim away from zero.
  return daySlots.empty() ? 7 : static_cast<int32_t>(daySlots.size());
}

int64_t DailyRewardManager::CooldownTicks() const {
  // A negative, infinite or NaN setting counts as no cooldown; rounding a NaN to an integer would
  // give no usable value. 24 hours become 864000000000 ticks.
  const double hours = std::isfinite(cooldownHours) && cooldownHours > 0.0f ? cooldownHours : 0.0;
  return static_cast<int64_t>(std::llround(hours * 3600.0 * static_cast<double>(kTicksPerSecond)));
}

// Reading the time can write to the preference store, which is why IsCooling is not const either.
int64_t DailyRewardManager::NowTicks() {
  const int64_t now = utc_ticks::FromUnixMs(rt().UtcNowMs());
  if (now < lastClaimTimeUtc) {
    // The clock was set back past the last claim: the cooldown counts from now instead of
    // holding the calendar for however long the clock was moved.
    rt().log().Warning("Dovra Daily reward: the last claim lies in the future; the cooldown counts from now");
    lastClaimTimeUtc = now;
    rt().prefs().SetString(LastClaimKey, utc_ticks::Encode(lastClaimTimeUtc));
  }
  return now;
}

bool DailyRewardManager::IsCooling() {
  const int64_t now = NowTicks();
  return now - lastClaimTimeUtc < CooldownTicks();
}

void DailyRewardManager::Refresh() {
  Runtime& r = rt();
  const bool cooling = IsCooling();
  for (size_t i = 0; i < daySlots.size(); ++i) {
    const int idx = static_cast<int>(i);
    // With index 2 while cooling, slots 0 and 1 show neither mark and slots 2 onwards are locked;
    // once the cooldown ends, slot 2 glows and the lock starts at slot 3.
    SetActive(daySlots[i].glow, !cooling && idx == currentDayIndex);
    SetActive(daySlots[i].lockedImage, idx > currentDayIndex || (cooling && idx == currentDayIndex));
  }
  SetActive(claimButton, !cooling);
  bool offerAd = false;
  // The advertisement offer is the way past a running cooldown, so it needs one, along with an
  // initialized cloud service and the remote switch.
  if (cooling)
    if (CloudInitializer* ci = CloudInitializer::instance(r); ci && ci->cloudInitialized)
      offerAd = RemoteBool(r, remote_keys::kDailyRewardRewardedAd);
  SetActive(claimButton2x, offerAd);
}

void DailyRewardManager::TimerStep() {
  const int64_t now = NowTicks();  // first: it may move a future claim back to now
  const int64_t remaining = lastClaimTimeUtc + CooldownTicks() - now;
  if (remaining >= kTicksPerSecond) {
    // 3725 seconds left read as 01:02:05. Whole seconds are cut off, not rounded.
    const int64_t seconds = remaining / kTicksPerSecond;
    if (timerText)
      timerText->text = Pad2(static_cast<int>(seconds / 3600)) + ":" + Pad2(static_cast<int>(seconds / 60 % 60)) + ":" +
                        Pad2(static_cast<int>(seconds % 60));
  } else if (remaining > 0) {
    // Under one second is left: the countdown reads zero but the claim stays closed until the next
    // step finds the cooldown over.
    if (timerText) timerText->text = "00:00:00";
  } else {
    if (timerText) timerText->text = "You can claim";
    Refresh();
  }
}

void DailyRewardManager::OnClaimClicked(bool) {
  if (IsCooling()) {
    rt().log().Warning("Dovra Daily reward: already claimed; the next claim opens after the countdown");
    return;
  }
  Claim();
}

// Does not test the cooldown itself; that is up to the caller. The coins are worked out before the
// index moves on, since the reward belongs to the day being claimed.
void DailyRewardManager::Claim() {
  Runtime& r = rt();
  PrefStore& store = r.prefs();
  prefs::AddCoins(store, RewardForDay(currentDayIndex + 1));
  if (MainMenuHandler* menu = MainMenuHandler::Instance(r)) menu->CoinTextUpdate();

  lastClaimTimeUtc = utc_ticks::FromUnixMs(r.UtcNowMs());
  store.SetString(LastClaimKey, utc_ticks::Encode(lastClaimTimeUtc));
  // With seven slots, index 6 goes back to 0 and the calendar starts over.
  currentDayIndex = (currentDayIndex + 1) % SlotCount();
  store.SetInt(DayIndexKey, currentDayIndex);
  store.Save();

  if (CloudInitializer::instance(r))
    r.Get<ServiceHub>().cloud().LogEvent("Claim_Reward_Day" + std::to_string(currentDayIndex));
  Refresh();
  TimerStep();
}

void DailyRewardManager::WatchAdNextDay() {
  Runtime& r = rt();
  if (CloudInitializer* ci = CloudInitializer::instance(r)) ci->FireEvent("RWD_Daily_Reward_Watch_AD_Button");
  if (AdManagerMediation* ads = AdManagerMediation::Instance(r))
    ads->ShowRewardedAds([self = Ref<DailyRewardManager>(this)] {
      // The advertisement can outlast this object, so the callback holds a reference and does
      // nothing once the manager is gone.
      if (DailyRewardManager* d = self.get()) d->NextDayReward();
    });
}

void DailyRewardManager::NextDayReward() {
  Runtime& r = rt();
  // Game time returns to normal speed, whatever scale was in force while the advertisement ran.
  r.time().timeScale = 1.0f;
  Claim();
  r.prefs().SetString(LastClaimKey, utc_ticks::Encode(lastClaimTimeUtc));
  r.prefs().Save();
  SetActive(claimButton2x, false);
  Refresh();
}

}  // namespace dovra
