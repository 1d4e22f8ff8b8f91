#pragma once
// The balance report: every level the bot played with its figures, and per mode whether the
// difficulty rises and which levels stand out of the curve. Written as JSON (stable bytes for a
// seed and a profile) and as one self-contained HTML page with its charts.
#include <map>
#include <string>
#include <vector>

#include "bot/level_run.h"
#include "bot/skill_profile.h"

namespace dovra::bot {

struct Report {
  std::string build;  // the build the figures came from
  SkillProfile profile;
  uint32_t seed = 1;
  std::vector<LevelResult> levels;  // the levels played, then the free-mode waves
  std::map<int, int> wavesInMap;    // per free-mode map played: its number of waves

  Json ToJson() const;
};

// Per mode (or free-mode map, as LevelResult::Series numbers them): a robust line (the median of pairwise slopes) through the difficulty of the levels
// won; a level lies out of the curve when it is further from that line than one level's rise
// (or 15 % of the mode's mean difficulty, whichever is larger), and a level lost is out of the
// curve by itself.
Json CurveOf(const std::vector<LevelResult>& levels, int series);

std::string ReportHtml(const Json& report);

// The build this program was made from (version control revision, or "unknown").
const char* BuildId();

}  // namespace dovra::bot
