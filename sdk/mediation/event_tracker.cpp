#include "sdk/mediation/event_tracker.h"

namespace dovra::mediation {

int LocalEventTracker::AddObserver(EventTrackerObserver observer) {
  observers_.emplace_back(nextObserver_, std::move(observer));
  return nextObserver_++;
}

void LocalEventTracker::RemoveObserver(int id) {
  std::erase_if(observers_, [id](const auto& o) { return o.first == id; });
}

void LocalEventTracker::DoTrackEvent(const std::string& name, const EventParams& params) {
  // A copy, so that an observer may add or remove observers while being called.
  auto observers = observers_;
  for (auto& [id, observer] : observers) observer(name, params);
}

}  // namespace dovra::mediation
