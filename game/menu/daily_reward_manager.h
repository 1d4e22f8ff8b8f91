#pragma once
// DailyRewardManager: the daily-reward calendar of the main menu. One claim pays the coins of
// day `currentDayIndex` + 1 (100, 500, 1000, 1500, 2000, 2500, 5000), stores the claim time
// ("DR_LastClaimUtc", UTC ticks as text) and the next day ("DR_CurrentDayIndex", wrapping after
// the last slot) and flushes the store; the next claim opens `cooldownHours` later by the wall
// clock. During the cooldown a countdown "HH:MM:SS" runs (once a second of game time) and,
// when the remote "Daily_Reward_Rewarded_AD" is on, a second button claims the next day at once
// for a rewarded advertisement. A missed day is neither skipped nor reset.
//
// Stored values are checked when read: a last-claim text that is not a valid date counts as
// absent (claimable), a day index outside the slots as day 1, and a last claim that lies in
// the future (the clock was set back) as a claim made now; each with a warning.
#include <cstdint>
#include <vector>

#include "engine/reflect/codec.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace dovra {

class Runtime;
class Text;

// One day of the calendar.
struct DailySlotUI {
  Ref<GameObject> glow;         // highlight of the claimable day
  Ref<GameObject> lockedImage;  // lock marker; may be absent

  static void Reflect(RecordBuilder<DailySlotUI>& b) {
    b.Field("glow", &DailySlotUI::glow).Field("lockedImage", &DailySlotUI::lockedImage);
  }
};

class DailyRewardManager : public Component {
 public:
  struct Statics {
    Ref<DailyRewardManager> instance;  // the registered calendar
  };
  static DailyRewardManager* instance(Runtime& rt);

  std::vector<DailySlotUI> daySlots = std::vector<DailySlotUI>(7);  // one per day, in order
  Ref<GameObject> claimButton;    // claims the current day
  Ref<GameObject> claimButton2x;  // claims the next day at once for a rewarded advertisement
  Ref<Text> timerText;            // countdown or "You can claim"
  float cooldownHours = 24.0f;
  static constexpr const char* LastClaimKey = "DR_LastClaimUtc";
  static constexpr const char* DayIndexKey = "DR_CurrentDayIndex";
  int64_t lastClaimTimeUtc = 0;   // ticks since 0001-01-01 (UTC) of the last claim
  int32_t currentDayIndex = 0;    // 0-based day the next claim pays

  // Coins of day 1..7; any other day pays nothing.
  static int32_t RewardForDay(int day);

  // Refreshes the view and starts the once-a-second timer.
  void ManualStart();
  // Claims the current day once the cooldown has passed (the flag does not change the amount).
  void OnClaimClicked(bool doubleReward);
  void WatchAdNextDay();
  // The reward of that advertisement: the next day's coins at once, the cooldown from now.
  void NextDayReward();

  // The countdown and the view, as the once-a-second timer refreshes them.
  void TimerStep();
  // True while the last claim is less than cooldownHours ago.
  bool IsCooling();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Refresh();
  void Claim();
  int64_t NowTicks();
  int64_t CooldownTicks() const;
  int32_t SlotCount() const;
};

}  // namespace dovra
