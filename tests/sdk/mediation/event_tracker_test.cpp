/*
 * Checks that LocalEventTracker passes events on to its observers in order and stops for one that
 * is removed. Events go in through the EventTracker interface, while observers are added and
 * removed on the concrete class.
 */
#include "sdk/mediation/event_tracker.h"

#include <gtest/gtest.h>

namespace dovra::mediation {
namespace {

struct Seen {
  std::string name;
  EventParams params;
  bool operator==(const Seen&) const = default;
};

TEST(LocalEventTracker, EventsReachEveryObserverInOrderWithTheirParameters) {
  LocalEventTracker tracker;
  std::vector<Seen> first, second;
  int firstId = tracker.AddObserver([&](const std::string& n, const EventParams& p) {
    first.push_back({n, p});
  });
  tracker.AddObserver([&](const std::string& n, const EventParams& p) {
    second.push_back({n, p});
  });

  EventTracker& game = tracker;  // the game sees only the tracker interface
  game.TrackEvent("app_open");
  game.TrackEvent("level_start", {{"value", "7"}});
  // An event tracked without parameters reaches observers as an empty set, so it compares equal to
  // {}.
  const std::vector<Seen> expected = {{"app_open", {}}, {"level_start", {{"value", "7"}}}};
  EXPECT_EQ(first, expected);
  EXPECT_EQ(second, expected);

  // The first list must stay at two events while the second grows to three.
  tracker.RemoveObserver(firstId);
  game.TrackEvent("ad_view");
  EXPECT_EQ(first.size(), 2u);
  ASSERT_EQ(second.size(), 3u);
  EXPECT_EQ(second.back().name, "ad_view");
}

}  // namespace
}  // namespace dovra::mediation
