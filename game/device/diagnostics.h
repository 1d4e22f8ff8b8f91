#pragma once
// Console and frame-rate components that any scene may carry.
//
// DisableAllLogs: with Disable_All_Logs set it survives scene loads and, before its first
// frame, switches the console off (the trace and the developer overlay still get every line);
// in every case it turns vertical sync off.
// FPSDisplay: survives scene loads (a later copy removes itself) and shows the measured frame
// rate in fpsText every 0.5 s of real time: "FPS: " + frames / seconds, rounded to the nearest
// whole number (a half to the even neighbour). Real time, so a paused game still shows it.
// FPSLimiter: on creation runs the device-tier detection and applies its frame-rate profile.
#include <cstdint>

#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace dovra {

class Runtime;
class Text;

class DisableAllLogs : public Component {
 public:
  bool Disable_All_Logs = false;

  void Awake() override;
  void Start() override;
};

class FPSDisplay : public Component {
 public:
  struct Statics {
    Ref<FPSDisplay> Instance;  // the display that survives scene loads
  };

  static constexpr float kUpdateSeconds = 0.5f;  // real seconds between updates of the text
  static constexpr float kTimeSlack = 1e-5f;      // rounding of summed frame times

  Ref<Text> fpsText;
  float timer = 0.0f;    // real seconds since the text last changed
  int32_t frames = 0;    // frames counted since then

  // The text for `frames` frames in `seconds`.
  static std::string RateText(int32_t frames, float seconds);

  void Awake() override;
  void Update() override;
};

class FPSLimiter : public Component {
 public:
  void Awake() override;
};

}  // namespace dovra
