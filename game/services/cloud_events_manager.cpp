/*
 * Sends analytics events by name, gated by the state of CloudInitializer, and keeps one shared
 * carrier component.
 */
#include "game/services/cloud_events_manager.h"

#include "engine/runtime/runtime.h"
#include "game/services/cloud_initializer.h"
#include "sdk/service_hub.h"

namespace dovra {

void CloudEventsManager::LogEvent(Runtime& rt, const std::string& eventName) {
  CloudInitializer* ci = CloudInitializer::instance(rt);
  // Both tests are needed: the initializer may not exist yet, or may still be fetching.
  if (ci && ci->cloudInitialized) rt.Get<ServiceHub>().cloud().LogEvent(eventName);
  rt.log().Info("[CloudEvents] " + eventName);
}

CloudEventsManager* CloudEventsManager::Reachable(Runtime& rt) {
  auto& s = rt.GetStatics<Statics>();
  if (!s.carrier) {
    GameObject* obj = rt.CreateObject("CloudEventsManager");
    rt.DontDestroyOnLoad(obj);
    // Stored here as well as in Awake, so the slot is filled whenever the new component's Awake
    // runs.
    s.carrier = obj->AddComponent<CloudEventsManager>();
  }
  return s.carrier.get();
}

void CloudEventsManager::Awake() {
  auto& s = rt().GetStatics<Statics>();
  if (!s.carrier) s.carrier = this;
}

}  // namespace dovra
