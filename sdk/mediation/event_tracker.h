#pragma once
// The mediation ad SDK's named-event tracker: conversion events ("app_open", "level_start"
// with "value", ...) reported to the ad network, apart from the analytics service. The game
// calls EventTracker; the local stand-in hands every event to its observers (the scenario
// trace's "conversion" records), and a phone build forwards to the vendor SDK.
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace dovra::mediation {

using EventParams = std::map<std::string, std::string>;

class EventTracker {
 public:
  virtual ~EventTracker() = default;
  // Reports the event `name` with optional text parameters.
  void TrackEvent(const std::string& name, const EventParams& params = {}) {
    DoTrackEvent(name, params);
  }

 private:
  virtual void DoTrackEvent(const std::string& name, const EventParams& params) = 0;
};

// Receives each tracked event; `params` is empty for an event sent without parameters.
using EventTrackerObserver =
    std::function<void(const std::string& name, const EventParams& params)>;

// The local stand-in: delivers every event at once, in order, to the observers (in the order
// they were added). Writes nothing to the console.
class LocalEventTracker final : public EventTracker {
 public:
  // Returns an id for RemoveObserver.
  int AddObserver(EventTrackerObserver observer);
  void RemoveObserver(int id);

 private:
  void DoTrackEvent(const std::string& name, const EventParams& params) override;

  int nextObserver_ = 1;
  std::vector<std::pair<int, EventTrackerObserver>> observers_;
};

}  // namespace dovra::mediation
