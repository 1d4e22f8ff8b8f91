/*
 * Runs whole levels and free-mode maps with bot players and checks the figures that come back,
 * then checks what is made of such figures. Def packs a run, PlayLevel returns one result, and
 * PlayFreeMap returns one result per wave played. The later tests play nothing: Level makes up
 * results by hand, CurveOf looks for levels out of line with the others, and Report becomes JSON,
 * from which ReportHtml builds the page.
 */
#include "bot/level_run.h"

#include <gtest/gtest.h>

#include "bot/report.h"

namespace dovra::bot {
namespace {

// The run holds a pointer to the profile, so a test that passes a changed copy must keep that copy
// alive until the run is over. In free mode the level argument picks the map: 1 gives results
// whose map is 1.
RunDef Def(int mode, int level, const char* profile, uint32_t seed) {
  RunDef d;
  d.mode = mode, d.level = level, d.seed = seed, d.profile = FindProfile(profile);
  return d;
}

TEST(PlayLevel, SameSeedAndProfileGiveTheSameFiguresToTheByte) {
  const LevelResult a = PlayLevel(Def(0, 3, "average", 5));
  const LevelResult b = PlayLevel(Def(0, 3, "average", 5));
  // Comparing the dumped text covers all reported figures at once, down to the last digit of a
  // number.
  EXPECT_EQ(a.ToJson().dump(), b.ToJson().dump());
  EXPECT_NE(a.outcome, "unfinished");

  auto waves = [](const std::vector<LevelResult>& ws) {
    Json j = Json::array();
    for (const LevelResult& w : ws) j.push_back(w.ToJson());
    return j.dump();
  };
  const std::string first = waves(PlayFreeMap(Def(kFreeMode, 1, "average", 5)));
  EXPECT_EQ(first, waves(PlayFreeMap(Def(kFreeMode, 1, "average", 5))));
  // Two empty runs would also be equal, so an empty list is ruled out.
  EXPECT_NE(first, "[]");
}

TEST(PlayFreeMap, AnExpertPlaysTheFirstMapWaveByWaveToItsEnd) {
  int waves = 0;
  const std::vector<LevelResult> ws = PlayFreeMap(Def(kFreeMode, 0, "expert", 2), &waves);
  EXPECT_EQ(waves, 9);
  ASSERT_EQ(int(ws.size()), waves);
  // -1 means there was no wave before, which lets the first wave skip the carry-over check.
  int health = -1, forcedAds = 0;
  for (size_t i = 0; i < ws.size(); ++i) {
    const LevelResult& w = ws[i];
    EXPECT_EQ(w.mode, kFreeMode);
    EXPECT_EQ(w.map, 0);
    EXPECT_EQ(w.level, int(i));
    EXPECT_TRUE(w.won) << "wave " << i + 1 << ": " << w.outcome;
    EXPECT_GE(w.kills, w.killTarget);
    EXPECT_GT(w.killTarget, 0);
    EXPECT_GT(w.timeToEnd, 0.0);
    EXPECT_GT(w.rounds[0], 0);
    // The drone's health carries over from the wave before (unless a refill came between).
    if (health >= 0 && w.healthRefills == 0) {
      EXPECT_LE(w.healthLeft + w.damageTaken, health) << "wave " << i + 1;
    }
    health = w.healthLeft;
    forcedAds += w.forcedAds;
  }
  EXPECT_GT(forcedAds, 0) << "the forced ads of free mode came up and were closed";
  const Json j = ws[0].ToJson();
  EXPECT_EQ(j["map"], 0);
  // Waves count from 0 in the data, while the messages above add one.
  EXPECT_EQ(j["wave"], 0);
  EXPECT_FALSE(j.contains("time_limit_s"));
}

TEST(PlayFreeMap, AWaveLostOnHealthEndsTheMap) {
  // A copy, so the shared profile stays as it is for other tests.
  SkillProfile blind = *FindProfile("new");
  blind.name = "blind";
  blind.fireTolerance = 0.0f;  // never sure enough to fire
  RunDef d = Def(kFreeMode, 1, "new", 1);
  d.profile = &blind;
  const std::vector<LevelResult> ws = PlayFreeMap(d);
  // The lost wave is still reported, so the list holds one entry and is not empty.
  ASSERT_EQ(ws.size(), 1u);
  EXPECT_FALSE(ws[0].won);
  EXPECT_EQ(ws[0].outcome, "health");
  EXPECT_EQ(ws[0].healthLeft, 0);
  EXPECT_EQ(ws[0].map, 1);
}

TEST(PlayLevel, AnExpertWinsTheFirstLevelWithTheGunAndEveryKillCounted) {
  const LevelResult r = PlayLevel(Def(0, 0, "expert", 1));
  EXPECT_TRUE(r.won);
  EXPECT_EQ(r.outcome, "won");
  EXPECT_EQ(r.kills, r.killTarget);
  EXPECT_EQ(r.killsByKind[0], r.kills);  // the first level has soldiers only
  EXPECT_GT(r.rounds[0], 0);
  EXPECT_GT(r.hits[0], 0);
  // The bound allows two hits for a round, so more hits than rounds is no error in itself.
  EXPECT_LE(r.hits[0], r.rounds[0] * 2);
  EXPECT_GT(r.coinsEarned, 0);
  EXPECT_GT(r.timeToEnd, 0.0);
  EXPECT_LT(r.timeToEnd, r.timeLimit);
}

TEST(PlayLevel, ABotThatNeverHitsLosesOnHealthOrTime) {
  SkillProfile blind = *FindProfile("new");
  blind.name = "blind";
  blind.fireTolerance = 0.0f;  // never sure enough to fire
  RunDef d = Def(0, 0, "new", 1);
  d.profile = &blind;
  const LevelResult r = PlayLevel(d);
  EXPECT_FALSE(r.won);
  // With no shot fired the level may end either way, and both count as a loss.
  EXPECT_TRUE(r.outcome == "health" || r.outcome == "timer") << r.outcome;
  EXPECT_EQ(r.rounds[0], 0);
  EXPECT_EQ(r.coinsEarned, 0);
}

// With a maximum health of 100, damage can be read as a percentage. A lost level is given the
// outcome "health".
LevelResult Level(int mode, int level, int damage, bool won = true) {
  LevelResult r;
  r.mode = mode, r.level = level, r.won = won, r.outcome = won ? "won" : "health";
  r.maxHealth = 100, r.damageTaken = damage, r.timeToEnd = 60.0;
  return r;
}

TEST(BalanceCurve, FlagsSpikesDipsAndLostLevelsButNotASteadyRise) {
  std::vector<LevelResult> steady;
  // Damage climbs evenly: 10, 15, 20, 25, 30, 35.
  for (int i = 0; i < 6; ++i) steady.push_back(Level(0, i, 10 + 5 * i));
  const Json c = CurveOf(steady, 0);
  EXPECT_TRUE(c["rising"].get<bool>());
  EXPECT_TRUE(c["out_of_curve"].empty()) << c.dump();

  // Level 2 jumps from 20 to 60 between neighbours of 15 and 25. Level 4 keeps the damage of 30
  // that fits the rise, so the loss alone must get it flagged.
  std::vector<LevelResult> bumpy = steady;
  bumpy[2].damageTaken = 60;                 // a wall at the third level
  bumpy[4] = Level(0, 4, 30, false);         // lost
  const Json b = CurveOf(bumpy, 0);
  EXPECT_TRUE(CurveOf(bumpy, kFreeMode)["out_of_curve"].empty()) << "a free-mode map has a curve of its own";
  std::vector<int> flagged;
  for (const Json& x : b["out_of_curve"]) flagged.push_back(x["level"]);
  EXPECT_EQ(flagged, (std::vector<int>{2, 4})) << b.dump();
  EXPECT_EQ(b["out_of_curve"][0]["why"], "harder than the curve");
  EXPECT_EQ(b["out_of_curve"][1]["why"], "lost (health)");
}

TEST(ReportHtml, HoldsFourChartsWithTheirMarksAndEscapesTexts) {
  Report rep;
  rep.build = "abc<def>";
  rep.profile = *FindProfile("average");
  // Three level results and two free-mode waves. The JSON splits them by mode, so "levels" holds 3
  // entries and "waves" holds 2.
  rep.levels = {Level(0, 0, 10), Level(0, 1, 20, false), Level(1, 0, 15), Level(kFreeMode, 0, 5), Level(kFreeMode, 1, 12)};
  rep.levels[4].map = rep.levels[3].map = 1;
  rep.wavesInMap[1] = 9;
  const Json j = rep.ToJson();
  EXPECT_EQ(j["levels"].size(), 3u);
  ASSERT_EQ(j["waves"].size(), 2u);
  EXPECT_EQ(j["waves"][1]["wave"], 1);
  EXPECT_EQ(j["summary"]["maps"][0]["map"], 1);
  EXPECT_EQ(j["summary"]["maps"][0]["waves_in_map"], 9);
  const std::string html = ReportHtml(j);
  // Map 1 and wave 1 in the data are shown to the reader as 2 and 2.
  EXPECT_NE(html.find("free map 2 wave 2"), std::string::npos) << "the waves are in the charts";
  size_t charts = 0;
  for (size_t at = html.find("class=\"chart\""); at != std::string::npos; at = html.find("class=\"chart\"", at + 1)) ++charts;
  EXPECT_EQ(charts, 4u);
  for (const char* id : {"id=\"difficulty\"", "id=\"time\"", "id=\"health\"", "id=\"weapons\""})
    EXPECT_NE(html.find(id), std::string::npos) << id;
  EXPECT_NE(html.find("abc&lt;def&gt;"), std::string::npos);
  // The raw text must be absent as well: finding the escaped form once does not rule out an
  // unescaped copy elsewhere.
  EXPECT_EQ(html.find("abc<def>"), std::string::npos);
}

}  // namespace
}  // namespace dovra::bot
