#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "sim/scenario_runner.h"

namespace dovra {
namespace {

// A level played through the services' boot, its enemy releases and a win, twice with the same
// seed, gives the same trace byte for byte; another seed is allowed to differ but still ends.
std::string Play(uint32_t seed) {
  const std::string dir = std::string(DOVRA_CONTENT_DIR) + "/../tests/scenarios/content";
  std::ifstream in(dir + "/mode0_win_releases_and_kill_target.json");
  nlohmann::json scenario = nlohmann::json::parse(in);
  scenario["seed"] = seed;
  scenario["steps"].push_back({{"run", 20.0}});
  std::ostringstream out;
  const auto r = RunScenario(scenario, dir, out);
  EXPECT_EQ(r.exitCode, 0) << r.message;
  return out.str();
}

TEST(Determinism, SameSeedGivesTheSameTraceAfterAPlayedLevel) {
  const std::string a = Play(7);
  const std::string b = Play(7);
  ASSERT_GT(a.size(), 1000u);
  EXPECT_EQ(std::hash<std::string>{}(a), std::hash<std::string>{}(b));
  EXPECT_EQ(a, b);
}

}  // namespace
}  // namespace dovra
