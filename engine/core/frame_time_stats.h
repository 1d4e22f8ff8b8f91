#pragma once
// Frame times of a run, for seeing hitches and not only averages: the worst frame (and which
// one it was), percentiles and a histogram. Fed one duration per frame, in seconds.
#include <cstddef>
#include <string>
#include <vector>

namespace dovra {

class FrameTimeStats {
 public:
  void Add(double seconds) { frames_.push_back(seconds); }
  size_t count() const { return frames_.size(); }

  struct Summary {
    size_t frames = 0;
    double mean = 0, p50 = 0, p90 = 0, p99 = 0, worst = 0;  // seconds
    size_t worstFrame = 0;                                 // 1-based
  };
  Summary Summarize() const;
  // A few lines: the summary in milliseconds and the count of frames per time bucket
  // (<= 0.1, 0.25, 0.5, 1, 2, 4, 8, 16.7, 33.3 ms and above).
  std::string Report(const std::string& title) const;

 private:
  std::vector<double> frames_;
};

}  // namespace dovra
