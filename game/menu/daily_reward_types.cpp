/*
 * Registers the daily-reward calendar in the type registry, tying each public field and operation
 * to a text name and giving the registry a way to find the current instance.
 */
#include "engine/reflect/type_registry.h"
#include "engine/scene/game_object.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/text.h"
#include "game/menu/daily_reward_manager.h"
#include "game/menu/menu_topics.h"

namespace dovra {

// DailyRewardManager (DailySlotUI is a record reflected through its Reflect member)
void RegisterDailyRewardTypes(TypeRegistry& reg) {
  using D = DailyRewardManager;
  // The names are plain strings, separate from the members: renaming a C++ member leaves its
  // registered name as it was. Private helpers such as Refresh and Claim have no entry.
  reg.Add<D>("DailyRewardManager")
      .Field("daySlots", &D::daySlots)
      .Field("claimButton", &D::claimButton)
      .Field("claimButton2x", &D::claimButton2x)
      .Field("timerText", &D::timerText)
      .Field("cooldownHours", &D::cooldownHours)
      .Field("lastClaimTimeUtc", &D::lastClaimTimeUtc)
      .Field("currentDayIndex", &D::currentDayIndex)
      .Op("ManualStart", &D::ManualStart)
      .Op("OnClaimClicked", &D::OnClaimClicked)
      .Op("WatchAdNextDay", &D::WatchAdNextDay)
      .Op("NextDayReward", &D::NextDayReward)
      .Static("instance", &D::Statics::instance)
      .Instance([](Runtime& rt) -> Component* { return D::instance(rt); });
}

}  // namespace dovra
