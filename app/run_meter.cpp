/*
 * Gathers frame times and processor time from a starting mark in play time and turns them into a
 * text report. Frame takes the baseline on the first frame at or past the mark and adds samples
 * from the next one on. Report then sets the processor time and play time since that baseline
 * against each other.
 */
#include "app/run_meter.h"

#include <cstdio>
#include <utility>

namespace dovra::app {

RunMeter::RunMeter(std::vector<std::string> parts, double from) : names_(std::move(parts)), parts_(names_.size()), from_(from) {}

double RunMeter::ProcessCpuSeconds() {
  timespec t{};
  if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t) != 0) return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void RunMeter::Frame(double played, const std::vector<double>& seconds) {
  lastPlayed_ = played;
  if (played < from_) return;
  if (!started_) {  // this frame's own work is after the mark
    started_ = true;
    startPlayed_ = played;
    startCpu_ = ProcessCpuSeconds();
    return;
  }
  // The shorter list decides: values without a named part are dropped, and parts without a value
  // get no sample.
  for (size_t i = 0; i < parts_.size() && i < seconds.size(); ++i) parts_[i].Add(seconds[i]);
}

std::string RunMeter::Report() const {
  std::string out;
  if (from_ > 0.0) {
    char line[128];
    std::snprintf(line, sizeof line, "Frames from %.1f s of play on:\n", from_);
    out += line;
  }
  for (size_t i = 0; i < parts_.size(); ++i) out += parts_[i].Report(names_[i]);
  if (!started_) return out + "Processor: no frame was measured\n";
  const double cpu = ProcessCpuSeconds() - startCpu_;
  // Measured on the play clock given to Frame. With 3 s of processor time over 2 s of play the
  // line says 150 %, as several threads add up; over 120 frames that is 25 ms each.
  const double wall = lastPlayed_ - startPlayed_;
  const size_t frames = parts_.empty() ? 0 : parts_.front().count();
  char line[256];
  std::snprintf(line, sizeof line, "Processor (the whole process, all its threads): %.2f s over %.2f s of play, %.0f %% of a core, %.2f ms per frame\n",
                cpu, wall, wall > 0 ? cpu / wall * 100.0 : 0.0, frames ? cpu / static_cast<double>(frames) * 1e3 : 0.0);
  return out + line;
}

}  // namespace dovra::app
