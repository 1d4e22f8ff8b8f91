#pragma once
// Paces the game loop: sleeps until the next frame is due instead of spinning.
#include <chrono>

namespace dovra::app {

class FramePacer {
 public:
  // Frames per second the loop aims for, from the game's settings (Device): with vertical
  // sync on (vSyncCount 1..4) the display's `refreshHz` divided by the count; otherwise the
  // target frame rate, or `fallbackHz` for the platform default (-1).
  static double RateFor(int targetFrameRate, int vSyncCount, double refreshHz, double fallbackHz = 60.0);
  // The same with a rate held from the command line (`heldRate` > 0, --fps): that rate with
  // vertical sync off, whatever the game's own settings ask for later (its device profile
  // sets a target of its own at start).
  static double RateFor(int heldRate, int targetFrameRate, int vSyncCount, double refreshHz, double fallbackHz = 60.0) {
    return heldRate > 0 ? RateFor(heldRate, 0, refreshHz, fallbackHz) : RateFor(targetFrameRate, vSyncCount, refreshHz, fallbackHz);
  }

  // Sleeps until 1/rate after the previous frame began (at once when that has passed) and
  // returns the real seconds since then (the first call: one frame). A frame that ran late
  // does not make the next ones hurry.
  double Wait(double rate);

 private:
  using Clock = std::chrono::steady_clock;
  Clock::time_point last_{};
  bool started_ = false;
};

}  // namespace dovra::app
