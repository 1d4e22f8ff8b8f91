#pragma once
// Runs one scenario file headless and writes its trace (see the README for the keys, steps
// and trace records). Exit codes: 0 every expectation held, 1 one failed, 2 bad scenario.
#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

namespace dovra {

struct ScenarioOutcome {
  int exitCode = 0;
  std::string message;  // why the scenario is bad (exit code 2)
};

class FrameTimeStats;

// `baseDir` is where relative fixture paths of `load` steps are looked up first. With `frames`,
// the wall-clock time of each simulated frame (the game's work, as the trace never shows it)
// is added there.
ScenarioOutcome RunScenario(const nlohmann::json& scenario, const std::string& baseDir, std::ostream& trace,
                            FrameTimeStats* frames = nullptr);

// "2026-12-23T10:00:00Z" (fraction and +hh:mm offsets allowed) to ms since 1970; throws
// std::invalid_argument.
int64_t ParseUtcMs(const std::string& iso);

}  // namespace dovra
