/*
 * Turns recorded frame durations into summary figures and a printable report. Summarize sorts a
 * copy, because the recorded order is still needed to tell which frame was the worst; Report adds
 * a histogram to those figures. Values stay in seconds until they are printed or put in a bucket.
 */
#include "engine/core/frame_time_stats.h"

#include <algorithm>
#include <cstdio>

namespace dovra {

FrameTimeStats::Summary FrameTimeStats::Summarize() const {
  Summary s;
  s.frames = frames_.size();
  if (frames_.empty()) return s;
  std::vector<double> sorted = frames_;
  std::sort(sorted.begin(), sorted.end());
  double sum = 0;
  for (double f : frames_) sum += f;
  s.mean = sum / double(frames_.size());
  // Adding 0.5 rounds to the nearest index: with 11 frames, 0.90 gives 0.9 * 10 + 0.5 = 9.5, so
  // index 9.
  auto at = [&](double q) { return sorted[std::min(sorted.size() - 1, size_t(q * double(sorted.size() - 1) + 0.5))]; };
  s.p50 = at(0.50), s.p90 = at(0.90), s.p99 = at(0.99), s.worst = sorted.back();
  s.worstFrame = size_t(std::max_element(frames_.begin(), frames_.end()) - frames_.begin()) + 1;
  return s;
}

std::string FrameTimeStats::Report(const std::string& title) const {
  const Summary s = Summarize();
  char line[256];
  std::snprintf(line, sizeof line, "%s: %zu frames, mean %.3f ms, p50 %.3f, p90 %.3f, p99 %.3f, worst %.3f ms (frame %zu)\n",
                title.c_str(), s.frames, s.mean * 1e3, s.p50 * 1e3, s.p90 * 1e3, s.p99 * 1e3, s.worst * 1e3, s.worstFrame);
  std::string out = line;
  static constexpr double kEdges[] = {0.1, 0.25, 0.5, 1, 2, 4, 8, 16.7, 33.3};
  // The extra slot takes frames above the last edge.
  size_t counts[std::size(kEdges) + 1] = {};
  for (double f : frames_) {
    size_t b = 0;
    while (b < std::size(kEdges) && f * 1e3 > kEdges[b]) ++b;
    ++counts[b];
  }
  out += "  ms    ";
  for (double e : kEdges) {
    std::snprintf(line, sizeof line, " <=%-6g", e);
    out += line;
  }
  out += "  >33.3\n  frames";
  for (size_t c : counts) {
    std::snprintf(line, sizeof line, " %8zu", c);
    out += line;
  }
  out += "\n";
  return out;
}

}  // namespace dovra
