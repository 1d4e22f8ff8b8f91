// dovra-sim SCENARIO.json [--trace FILE] [--frame-times]: runs a scenario headless and writes
// its trace; --frame-times also prints the wall-clock time of the simulated frames (worst,
// percentiles, histogram) to standard error.
#include <filesystem>
#include <fstream>
#include <iostream>

#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include "engine/core/frame_time_stats.h"
#include "engine/io/json_input.h"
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

  nlohmann::json scenario;
  try {
    scenario = dovra::ReadJsonFile(scenarioPath, scenarioPath);
  } catch (const dovra::JsonInputError& e) {
    std::cerr << "dovra-sim: bad scenario: " << e.what() << "\n";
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
  dovra::ScenarioOutcome r;
  try {
    r = dovra::RunScenario(scenario, base, *out, frameTimes ? &frames : nullptr);
  } catch (const std::exception& e) {
    // The runner reports bad scenarios itself; this is the last guard for anything else.
    r.exitCode = 2;
    r.message = e.what();
  }
  out->flush();
  if (frameTimes) std::cerr << frames.Report("dovra-sim frame times");
  if (r.exitCode == 2) std::cerr << "dovra-sim: bad scenario: " << r.message << "\n";
  return r.exitCode;
}
