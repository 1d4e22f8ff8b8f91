// dovra-bot: plays levels through the player's own input and writes the balance report.
//
//   dovra-bot [--levels all|M|M:L|M:L1-L2|3|3:MAP[,...]] [--profile new|casual|average|skilled|expert]
//             [--seed N] [--json FILE] [--html FILE] [--services FILE] [--max-seconds S]
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "bot/level_run.h"
#include "bot/report.h"
#include "engine/io/json_input.h"
#include "engine/reflect/codec.h"

namespace {

using dovra::Json;
using dovra::bot::kFreeMode;

// Serves both as the count of levels in a mode and, less one, as the highest index a range
// accepts.
constexpr int kLevelsPerMode = 15;

const char* kUsage =
    "usage: dovra-bot [options]\n"
    "  --levels LIST      what to play: all (default: every level and both free-mode maps), M (a whole\n"
    "                     mode), M:L or M:L1-L2, comma-separated; M is the mode 0..2, L the level index\n"
    "                     0..14; 3 is free mode (both maps), 3:0 or 3:1 one map, wave by wave\n"
    "  --profile NAME     new, casual, average (default), skilled or expert\n"
    "  --seed N           the bot's and the game's seed (default 1)\n"
    "  --json FILE        the report as JSON (default: standard output)\n"
    "  --html FILE        the report as a self-contained HTML page\n"
    "  --services FILE    the outside services' stand-in behaviour, as a scenario's \"services\"\n"
    "  --max-seconds S    gives a level up after S seconds of play (default 300)\n";

// Carries a message meant for the user: main prints it to standard error and exits with 2.
struct Fail : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Accepts the text only if stoi consumed all of it and the value lies within lo and hi. "12x"
// stops after two of three characters and is refused; empty text or a number too large for int
// throws, which leaves `used` at 0 and ends in the same message.
int ParseInt(const std::string& s, int lo, int hi, const std::string& what) {
  size_t used = 0;
  int v = 0;
  try {
    v = std::stoi(s, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used == 0 || used != s.size() || v < lo || v > hi)
    throw Fail(what + " expects a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) + ", not \"" + s + "\"");
  return v;
}

// Expands the list into (mode, level) pairs in the order given, where free mode's second number is
// a map. "1:2-4" becomes (1,2), (1,3), (1,4), and "3" becomes (3,0), (3,1). A part named twice is
// played twice.
std::vector<std::pair<int, int>> ParseLevels(const std::string& list) {
  std::vector<std::pair<int, int>> out;
  if (list == "all") {
    for (int m = 0; m < 3; ++m)
      for (int l = 0; l < kLevelsPerMode; ++l) out.push_back({m, l});
    out.push_back({kFreeMode, 0});
    out.push_back({kFreeMode, 1});
    return out;
  }
  std::stringstream in(list);
  for (std::string part; std::getline(in, part, ',');) {
    const size_t colon = part.find(':');
    // Without a colon `colon` is npos, and substr then yields the whole part.
    const int mode = ParseInt(part.substr(0, colon), 0, kFreeMode, "--levels mode");
    if (mode == kFreeMode) {  // free mode: its maps
      const int from = colon == std::string::npos ? 0 : ParseInt(part.substr(colon + 1), 0, 1, "--levels free-mode map");
      const int to = colon == std::string::npos ? 1 : from;
      for (int m = from; m <= to; ++m) out.push_back({mode, m});
      continue;
    }
    int from = 0, to = kLevelsPerMode - 1;
    if (colon != std::string::npos) {
      const std::string range = part.substr(colon + 1);
      const size_t dash = range.find('-');
      from = ParseInt(range.substr(0, dash), 0, kLevelsPerMode - 1, "--levels level");
      // The start of the range is the lower bound for its end, so a reversed range such as "1:5-2"
      // is refused instead of yielding nothing.
      to = dash == std::string::npos ? from : ParseInt(range.substr(dash + 1), from, kLevelsPerMode - 1, "--levels level");
    }
    for (int l = from; l <= to; ++l) out.push_back({mode, l});
  }
  // Reached with an empty list, since getline then delivers no part.
  if (out.empty()) throw Fail("--levels names no level");
  return out;
}

// Turns the reader's own error into a Fail, so that a bad file is reported like a bad option.
// Arrays and plain values are refused too.
Json ReadJsonFile(const std::string& path) {
  Json j;
  try {
    j = dovra::ReadJsonFile(path, path);
  } catch (const dovra::JsonInputError& e) {
    throw Fail(e.what());
  }
  if (!j.is_object()) throw Fail(path + " is not a JSON object");
  return j;
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary);
  f << text;
  // Checked after the write, so a file that did not open is caught here as well.
  if (!f) throw Fail("cannot write " + path);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace dovra::bot;
  try {
    std::string levels = "all", profile = "average", json, html;
    uint32_t seed = 1;
    Json services;
    double maxSeconds = 300.0;
    for (int i = 1; i < argc; ++i) {
      const std::string a = argv[i];
      // Takes the next argument as the option's value and moves `i` past it, so the loop does not
      // read the value as an option.
      auto value = [&]() -> std::string {
        if (i + 1 >= argc) throw Fail(a + " needs a value");
        return argv[++i];
      };
      if (a == "--help" || a == "-h") {
        std::cout << kUsage;
        return 0;
      } else if (a == "--levels") levels = value();
      else if (a == "--profile") profile = value();
      else if (a == "--seed") seed = uint32_t(ParseInt(value(), 0, 2147483647, "--seed"));
      else if (a == "--json") json = value();
      else if (a == "--html") html = value();
      else if (a == "--services") services = ReadJsonFile(value());
      else if (a == "--max-seconds") maxSeconds = ParseInt(value(), 1, 3600, "--max-seconds");
      else throw Fail("unknown option " + a + "\n" + kUsage);
    }
    // The profile and the level list are both checked before the first level is played, so a
    // typing error costs no play time.
    const SkillProfile* p = FindProfile(profile);
    if (!p) throw Fail("unknown profile \"" + profile + "\" (new, casual, average, skilled, expert)");
    Report report;
    report.build = BuildId();
    report.profile = *p;
    report.seed = seed;
    for (const auto& [mode, level] : ParseLevels(levels)) {
      RunDef def;
      def.mode = mode, def.level = level, def.seed = seed, def.profile = p, def.services = services;
      def.maxPlaySeconds = maxSeconds;
      std::vector<LevelResult> played;
      // Indexing the map creates the entry with 0 waves, which remains if the session does not
      // load. PlayFreeMap returns one result per wave, PlayLevel a single one.
      if (mode == kFreeMode) played = PlayFreeMap(def, &report.wavesInMap[level]);
      else played.push_back(PlayLevel(def));
      for (const LevelResult& r : played) {
        if (mode == kFreeMode) std::fprintf(stderr, "free map %d wave %2d: ", level + 1, r.level + 1);
        else std::fprintf(stderr, "mode %d level %2d: ", mode, level + 1);
        // Progress goes to standard error, because standard output may carry the JSON report. The
        // percentage is cut to a whole number: 2 of 3 health shows as 66.
        std::fprintf(stderr, "%-10s %6.1f s  health %3d%%  kills %d/%d\n", r.outcome.c_str(), r.timeToEnd,
                     r.maxHealth ? 100 * r.healthLeft / r.maxHealth : 0, r.kills, r.killTarget);
        report.levels.push_back(r);
      }
    }
    const Json j = report.ToJson();
    const std::string text = j.dump(2) + "\n";
    if (json.empty()) std::cout << text;
    else WriteFile(json, text);
    // The page is built from the same JSON value, so its figures match the JSON report.
    if (!html.empty()) WriteFile(html, ReportHtml(j));
    return 0;
  } catch (const Fail& e) {
    std::cerr << "dovra-bot: " << e.what() << "\n";
    return 2;
  }
}
