// dovra-sim SCENARIO.json [--trace FILE] [--frame-times]: runs a scenario headless and writes
// its trace; --frame-times also prints the wall-clock time of the simulated frames (worst,
// percentiles, histogram) to standard error.
#include <filesystem>
#include <fstream>
#include <iostream>

#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include "engine/core/frame_time_stats.h"
#include "sim/scenario_runner.h"

int main(int argc, char** argv) {
  std::string scenarioPath, tracePath;
  bool frameTimes = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--trace" && i + 1 < argc)
      tracePath = argv[++i];
    else if (a == "--frame-times")
      frameTimes = true;
    else if (a == "--help" || a == "-h") {
      std::cout << "usage: dovra-sim SCENARIO.json [--trace FILE] [--frame-times]\n";
      return 0;
    } else if (scenarioPath.empty())
      scenarioPath = a;
    else {
      std::cerr << "dovra-sim: unexpected argument " << a << "\n";
      return 2;
    }
  }
  if (scenarioPath.empty()) {
    std::cerr << "usage: dovra-sim SCENARIO.json [--trace FILE] [--frame-times]\n";
    return 2;
  }
  // The console goes to standard error; standard output may carry the trace.
  spdlog::set_default_logger(spdlog::stderr_logger_st("dovra"));
  spdlog::set_pattern("[%l] %v");

  std::ifstream in(scenarioPath);
  if (!in) {
    std::cerr << "dovra-sim: cannot open " << scenarioPath << "\n";
    return 2;
  }
  const nlohmann::json scenario = nlohmann::json::parse(in, nullptr, false);
  if (scenario.is_discarded()) {
    std::cerr << "dovra-sim: bad scenario: " << scenarioPath << " is not valid JSON\n";
    return 2;
  }
  std::ofstream traceFile;
  std::ostream* out = &std::cout;
  if (!tracePath.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(tracePath).parent_path(), ec);
    traceFile.open(tracePath);
    if (!traceFile) {
      std::cerr << "dovra-sim: cannot write " << tracePath << "\n";
      return 2;
    }
    out = &traceFile;
  }
  const std::string base = std::filesystem::path(scenarioPath).parent_path().string();
  dovra::FrameTimeStats frames;
  const dovra::ScenarioOutcome r = dovra::RunScenario(scenario, base, *out, frameTimes ? &frames : nullptr);
  out->flush();
  if (frameTimes) std::cerr << frames.Report("dovra-sim frame times");
  if (r.exitCode == 2) std::cerr << "dovra-sim: bad scenario: " << r.message << "\n";
  return r.exitCode;
}
