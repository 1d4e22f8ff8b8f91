#pragma once
// CloudEventsManager: analytics events of the ad manager. An event reaches the analytics
// service only once the remote values are active (CloudInitializer ready); otherwise it is
// dropped, not queued. Either way the console gets "[CloudEvents] " + the name.
//
// The events are sent by the static LogEvent; the component form exists only so that action
// lists and scenarios can reach the same operation by name (see Reachable).
#include <string>

#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace dovra {

class Runtime;

class CloudEventsManager : public Component {
 public:
  static void LogEvent(Runtime& rt, const std::string& eventName);

  // The operation by name: the same as the static LogEvent.
  void LogEventOp(const std::string& eventName) { LogEvent(rt(), eventName); }

  // A carrier of the operation: the one placed in the first scene, else one created on first
  // use that survives scene loads.
  static CloudEventsManager* Reachable(Runtime& rt);

  void Awake() override;

 private:
  struct Statics {
    Ref<CloudEventsManager> carrier;
  };
};

}  // namespace dovra
