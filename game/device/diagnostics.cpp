/*
 * Small components that set up the console and frame rate or display the measured rate. They share
 * no state with each other; the limiter works through the device tier, the display through its own
 * frame count and timer.
 */
#include "game/device/diagnostics.h"

#include "engine/platform/device.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/game_object.h"
#include "engine/text/format.h"
#include "engine/ui/text.h"
#include "game/device/device_capability_manager.h"

namespace dovra {

void DisableAllLogs::Awake() {
  // Keeps the whole hierarchy from its root, not just this object.
  if (Disable_All_Logs) rt().DontDestroyOnLoad(&transform().root()->gameObject());
}

void DisableAllLogs::Start() {
  if (Disable_All_Logs) rt().log().SetConsoleEnabled(false);
  rt().Get<Device>().SetVSyncCount(0);
}

std::string FPSDisplay::RateText(int32_t frames, float seconds) {
  // Zero time gives 0 instead of a division by zero. 31 frames in 0.5 s give 62; 5 frames in 2 s
  // are 2.5 and round to 2.
  const int rate = seconds > 0.0f ? RoundToIntHalfEven(static_cast<double>(frames) / seconds) : 0;
  return "FPS: " + std::to_string(rate);
}

void FPSDisplay::Awake() {
  Statics& s = rt().GetStatics<Statics>();
  if (s.Instance && s.Instance.get() != this) {
    rt().Destroy(&gameObject());
    // Returns before the assignment, so the surviving display keeps the slot.
    return;
  }
  s.Instance = this;
  rt().DontDestroyOnLoad(&transform().root()->gameObject());
  if (Text* t = fpsText.get()) t->gameObject().SetActive(true);
}

void FPSDisplay::Update() {
  ++frames;
  timer += rt().time().unscaledDeltaTime;
  // Frame times are floats: 31 frames of 1/62 s add up to a hair under 0.5 s.
  if (timer < kUpdateSeconds - kTimeSlack) return;
  if (Text* t = fpsText.get()) t->text = RateText(frames, timer);
  timer = 0.0f;
  frames = 0;
}

void FPSLimiter::Awake() {
  // Detection comes first because the profile is chosen from the tier it stores.
  DeviceCapabilityManager::Detect(rt());
  DeviceCapabilityManager::ApplyRuntimeProfile(rt());
}

}  // namespace dovra
