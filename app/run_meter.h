#pragma once
// What a timed run (--seconds) reports at its end: the frame times of each measured part
// (engine/core/frame_time_stats.h) and the processor time of the whole process over the same
// frames, its helper threads included (a software rasteriser's threads do most of the drawing).
// The measuring may start late (--stats-from), so that a run's figures are of play, not of the
// screens before it.
#include <ctime>
#include <string>
#include <vector>

#include "engine/core/frame_time_stats.h"

namespace dovra::app {

class RunMeter {
 public:
  // `parts` names what each frame's Add gives, in order ("Frame interval", "Game step", ...).
  RunMeter(std::vector<std::string> parts, double from);

  // Called once a frame with the seconds played so far (before the frame) and each part's
  // seconds; frames before `from` are not counted.
  void Frame(double played, const std::vector<double>& seconds);

  // The reports of each part, then the processor line.
  std::string Report() const;

  // Processor seconds used so far by every thread of this process.
  static double ProcessCpuSeconds();

 private:
  std::vector<std::string> names_;
  std::vector<FrameTimeStats> parts_;
  double from_ = 0.0;
  bool started_ = false;
  double startPlayed_ = 0.0, lastPlayed_ = 0.0;
  double startCpu_ = 0.0;
};

}  // namespace dovra::app
