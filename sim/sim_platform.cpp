/*
 * Passes a scenario's device, screen, input and ad actions on to the runtime's own services, each
 * looked up through rt.Get at the time of the call, so nothing is stored here.
 */
#include "sim/sim_platform.h"

#include "engine/input/input.h"
#include "engine/platform/device.h"
#include "engine/platform/screen.h"
#include "engine/ui/ui_system.h"
#include "sdk/service_hub.h"

namespace dovra {

void SimSetRam(Runtime& rt, int megabytes) { rt.Get<Device>().SetSystemMemorySize(megabytes); }

void SimSetOnline(Runtime& rt, bool online) { rt.Get<Device>().SetOnline(online); }

void SimSetScreen(Runtime& rt, int width, int height) { rt.Get<Screen>().SetSize(width, height); }

void SimPointer(Runtime& rt, int id, const std::string& phase, float x, float y) {
  rt.Get<UiSystem>();  // the interface takes pointer events before gameplay sees them
  // Every phase other than "down" and "drag" counts as up, a misspelt one included.
  const PointerPhase p = phase == "down" ? PointerPhase::Down : phase == "drag" ? PointerPhase::Drag : PointerPhase::Up;
  rt.Get<Input>().PushPointer(id, p, x, y);
}

bool SimKey(Runtime& rt, const std::string& key, bool down) { return rt.Get<Input>().PushKey(key, down); }

void SimAppPaused(Runtime& rt, bool paused) { rt.Get<Device>().SetAppPaused(paused); }

bool SimAd(Runtime& rt, const std::string& action) {
  const auto a = ads::ScreenActionFromName(action);
  // An unknown action name gives an empty a, which returns false before the ad screen is asked.
  return a && rt.Get<ServiceHub>().adScreen().Act(*a);
}

}  // namespace dovra
