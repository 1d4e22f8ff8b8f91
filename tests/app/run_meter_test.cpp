#include "app/run_meter.h"

#include <gtest/gtest.h>

#include <regex>

namespace dovra::app {
namespace {

// Frames before the mark are left out of every part; the processor line covers the frames
// after the first measured one.
TEST(RunMeter, CountsOnlyTheFramesFromItsMark) {
  RunMeter meter({"Frame interval", "Game step"}, 1.0);
  for (int i = 0; i < 60; ++i) meter.Frame(i * 0.05, {i < 20 ? 0.5 : 0.05, 0.001});
  const std::string report = meter.Report();
  // 20 frames are before 1 s, the 21st is the mark: 39 counted, none of the slow early ones.
  EXPECT_NE(report.find("Frames from 1.0 s of play on:"), std::string::npos) << report;
  EXPECT_NE(report.find("Frame interval: 39 frames, mean 50.000 ms"), std::string::npos) << report;
  EXPECT_NE(report.find("Game step: 39 frames"), std::string::npos) << report;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(report, m, std::regex(R"(over ([0-9.]+) s of play)"))) << report;
  EXPECT_NEAR(std::stod(m[1]), 1.95, 1e-6);  // from the mark (1.0 s) to the last frame (2.95 s)
}

TEST(RunMeter, SaysSoWhenTheRunEndedBeforeItsMark) {
  RunMeter meter({"Frame interval"}, 5.0);
  meter.Frame(0.0, {0.02});
  EXPECT_NE(meter.Report().find("Processor: no frame was measured"), std::string::npos);
}

TEST(RunMeter, ProcessorTimeGrowsWithWork) {
  const double before = RunMeter::ProcessCpuSeconds();
  volatile double x = 0;
  for (int i = 0; i < 20'000'000; ++i) x = x + 1.0;
  EXPECT_GT(RunMeter::ProcessCpuSeconds(), before);
}

}  // namespace
}  // namespace dovra::app
