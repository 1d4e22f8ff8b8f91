/*
 * Picks the loop's frame rate and sleeps out the rest of each frame, measuring later intervals
 * from the previous wake-up.
 */
#include "app/frame_pacer.h"

#include <algorithm>
#include <thread>

namespace dovra::app {

double FramePacer::RateFor(int targetFrameRate, int vSyncCount, double refreshHz, double fallbackHz) {
  if (vSyncCount > 0 && refreshHz > 0) return refreshHz / vSyncCount;
  if (targetFrameRate > 0) return targetFrameRate;
  return fallbackHz;
}

double FramePacer::Wait(double rate) {
  // Rates below 1 count as 1, so a rate of zero gives a one-second period instead of a division by
  // zero.
  const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / std::max(rate, 1.0)));
  if (!started_) {
    started_ = true;
    std::this_thread::sleep_for(period);
    last_ = Clock::now();
    return std::chrono::duration<double>(period).count();
  }
  const auto due = last_ + period;
  if (Clock::now() < due) std::this_thread::sleep_until(due);
  const auto now = Clock::now();
  const double dt = std::chrono::duration<double>(now - last_).count();
  last_ = now;
  return dt;
}

}  // namespace dovra::app
