/*
 * Condenses the results of a run into the report's JSON. Report::ToJson sorts results into levels
 * and waves, counts the wins and asks CurveOf for one curve per series that was played. CurveOf
 * fits a line to the difficulty of the levels won and lists those that stand apart from it.
 */
#include "bot/report.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace dovra::bot {

#ifdef DOVRA_HAVE_BUILD_ID
#include "build_id.h"
#else
#define DOVRA_BUILD_ID "unknown"
#endif

const char* BuildId() { return DOVRA_BUILD_ID; }

namespace {
double Round3(double v) { return std::round(v * 1000.0) / 1000.0; }
}  // namespace

// Difficulties 10, 12, 30, 16 at levels 0 to 3, all won, have a median slope of 2 and a median
// offset of 10. Level 2 is then expected at 14; the step is 0.15 * 17 = 2.55, so 30 is listed as
// harder than the curve.
Json CurveOf(const std::vector<LevelResult>& levels, int series) {
  std::vector<const LevelResult*> ls;
  for (const LevelResult& l : levels)
    if (l.Series() == series) ls.push_back(&l);
  const bool map = series >= kFreeMode;
  const char* index = map ? "wave" : "level";
  Json out = map ? Json{{"map", series - kFreeMode}} : Json{{"mode", series}};
  out["played"] = ls.size();
  int won = 0;
  for (const LevelResult* l : ls) won += l->won;
  out["won"] = won;
  // Such a curve has no "rising" key, which the HTML page tests for.
  if (ls.empty()) return out;
  // A robust line (the median of the pairwise slopes) through the levels won, so that one
  // wall does not drag the curve toward itself.
  std::vector<double> slopes, offsets;
  double sum = 0.0;
  int fitted = 0;
  for (const LevelResult* a : ls)
    if (a->won) {
      sum += a->Difficulty(), ++fitted;
      // Only pairs with a higher second level count, so each pair enters once and the divisor is
      // not zero.
      for (const LevelResult* b : ls)
        if (b->won && b->level > a->level) slopes.push_back((b->Difficulty() - a->Difficulty()) / double(b->level - a->level));
    }
  auto median = [](std::vector<double> v) {
    // With no level won, slope and offset become 0; with one, the line is flat through it.
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : 0.5 * (v[m - 1] + v[m]);
  };
  const double slope = median(slopes);
  for (const LevelResult* l : ls)
    if (l->won) offsets.push_back(l->Difficulty() - slope * l->level);
  const double icpt = median(offsets);
  const double mean = fitted ? sum / fitted : 0.0;
  const double step = std::max(std::abs(slope), 0.15 * mean);
  Json outliers = Json::array();
  for (const LevelResult* l : ls) {
    const double expected = icpt + slope * l->level;
    const double d = l->Difficulty();
    if (!l->won || std::abs(d - expected) > step)
      outliers.push_back({{index, l->level},
                          {"difficulty", Round3(d)},
                          {"expected", Round3(expected)},
                          {"why", !l->won ? "lost (" + l->outcome + ")" : d > expected ? "harder than the curve" : "easier than the curve"}});
  }
  out["slope_per_level"] = Round3(slope);
  out["rising"] = slope > 0.0;
  out["step"] = Round3(step);
  out["mean_difficulty"] = Round3(mean);
  out["out_of_curve"] = outliers;
  return out;
}

Json Report::ToJson() const {
  Json ls = Json::array(), ws = Json::array();
  // An ordered set, so the curves come out in ascending order whatever order the levels were
  // played in.
  std::set<int> series;
  int won = 0, played = 0, wavesWon = 0;
  for (const LevelResult& l : levels) {
    (l.mode == kFreeMode ? ws : ls).push_back(l.ToJson());
    series.insert(l.Series());
    if (l.mode == kFreeMode) wavesWon += l.won;
    else won += l.won, ++played;
  }
  Json modes = Json::array(), maps = Json::array();
  for (int m : series) {
    Json c = CurveOf(levels, m);
    if (m >= kFreeMode) {
      auto it = wavesInMap.find(m - kFreeMode);
      c["waves_in_map"] = it != wavesInMap.end() ? it->second : 0;
      maps.push_back(c);
    } else {
      modes.push_back(c);
    }
  }
  return {{"build", build},
          {"profile", ProfileJson(profile)},
          {"seed", seed},
          {"levels", ls},
          {"waves", ws},
          {"summary",
           {{"played", played}, {"won", won}, {"waves_played", ws.size()}, {"waves_won", wavesWon}, {"modes", modes}, {"maps", maps}}}};
}

}  // namespace dovra::bot
