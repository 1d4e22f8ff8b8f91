// A scenario: any text either runs or is refused as a bad scenario (exit code 2 with a
// message); nothing escapes the runner. Long runs are skipped: they are slow, not wrong.
#include <cstdlib>
#include <sstream>

#include "engine/io/json_input.h"
#include "fuzz/fuzz_support.h"
#include "sim/scenario_runner.h"

namespace {

// At most a few simulated seconds in all, so that one input takes milliseconds.
bool Short(const nlohmann::json& sc) {
  if (!sc.is_object()) return true;
  double seconds = 0;
  if (auto b = sc.find("boot_seconds"); b != sc.end() && b->is_number()) seconds += b->get<double>();
  if (auto f = sc.find("fps"); f != sc.end() && f->is_number() && f->get<double>() > 240) return false;
  if (auto steps = sc.find("steps"); steps != sc.end() && steps->is_array())
    for (const auto& s : *steps) {
      if (!s.is_object()) continue;
      if (auto r = s.find("run"); r != s.end() && r->is_number()) seconds += r->get<double>();
      if (auto f = s.find("frames"); f != s.end() && f->is_number()) seconds += f->get<double>() / 60.0;
    }
  return seconds < 12.0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  const auto scenario = dovra::TryParseJson(dovra::fuzz::Text(data, size), error);
  if (!scenario || !Short(*scenario)) return 0;
  dovra::fuzz::QuietGameRuntime();  // silences the console once
  std::ostringstream trace;
  const dovra::ScenarioOutcome r = dovra::RunScenario(*scenario, DOVRA_CONTENT_DIR "/../tests/scenarios", trace);
  if (r.exitCode < 0 || r.exitCode > 2) std::abort();
  if (r.exitCode == 2 && r.message.empty()) std::abort();
  return 0;
}
