#pragma once
// Frame times of one runtime. Scaled time stops while `timeScale` is 0; real time never does.
#include <cstdint>

namespace dovra {

struct Time {
  double time = 0.0;                  // scaled seconds since start
  double unscaledTime = 0.0;          // unscaled seconds since start
  double realtimeSinceStartup = 0.0;  // real seconds since start
  double fixedTime = 0.0;             // scaled seconds of completed fixed steps
  float deltaTime = 0.0f;             // scaled seconds of this frame (the fixed step inside fixed steps)
  float unscaledDeltaTime = 0.0f;     // real seconds of this frame
  float fixedDeltaTime = 0.02f;       // seconds of scaled time per fixed step
  float timeScale = 1.0f;             // 0 stops scaled time and fixed steps
  float maximumDeltaTime = 0.3333f;   // longest scaled step of one frame, seconds
  int64_t frameCount = 0;             // frames begun since start
  bool inFixedStep = false;
};

}  // namespace dovra
