/*
 * Turns the command line into Options, or stops at the first bad argument with a message saying
 * what was expected. ParseOptions walks the arguments once, passing numbers through ToInt and
 * ToSeconds, which refuse text with anything left over. Rules that join two options are checked
 * after the walk, so the order of the arguments does not matter to them.
 */
#include "app/options.h"

#include <charconv>
#include <cmath>
#include <string>

#include "game/menu/main_menu_handler.h"

namespace dovra::app {

namespace {

// Succeeds only if the whole text is a number in int's range: "12x" stops at the x and fails, and
// so do an empty text and a leading space or plus sign. After a failure out may already be
// changed, as "12x" leaves 12 in it.
bool ToInt(const std::string& s, int& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

// std::stod throws on text without a number and on overflow, and both become false here. It also
// reads "inf" and "nan", which the isfinite test refuses. For "1.5s" it uses 3 of 4 characters, so
// the length test fails.
bool ToSeconds(const std::string& s, double& out) {
  try {
    size_t used = 0;
    out = std::stod(s, &used);
    return used == s.size() && std::isfinite(out) && out >= 0.0;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

// The limits and defaults in this text are written by hand, so a change to a check in ParseOptions
// has to be repeated here.
const char* Usage() {
  return "Usage: dovra [options]\n"
         "Plays Dovra in a window; without a display it says so and runs headless.\n"
         "\n"
         "  --scene NAME       open content/scenes/NAME.json (default: GamePlayScene)\n"
         "  --load FILE        open a scene file from any path instead\n"
         "  --mode N           the chosen mode: 0, 1, 2 level modes, 3 free mode; without --scene\n"
         "                     it opens that mode's scene (GamePlayScene, GamePlayScene2,\n"
         "                     GamePlayScene3; FreeMode1 or FreeMode2 as the stored FreeMode says)\n"
         "  --level N          the chosen level of the mode, from 0 (default 0)\n"
         "  --screenshot FILE  save a PNG of the window after --after SECONDS (default 3), then quit\n"
         "  --tap X,Y,S        a scripted left click at window pixel (X, Y) after S seconds\n"
         "  --seconds S        quit after S seconds (headless default 10; windowed: when closed) and\n"
         "                     print the run's frame times (worst, percentiles, histogram)\n"
         "  --stats-from S     count those frame times and the processor time from S seconds on\n"
         "  --fps N            hold N frames per second, vertical sync off\n"
         "  --overlay          start with the developer overlay open (F1 toggles it)\n"
         "  --show-fps         show the measured frame rate in every scene\n"
         "  --render-scale S   draw the world at S (0.5 to 1.0) of the window's pixels, or \"auto\"\n"
         "                     (the default: lowered while frames miss their time)\n"
         "  --render-stats     log the world's mean drawing time per frame at the end\n"
         "  --size WxH         the window's starting size (default 1280x720)\n"
         "  --headless         no window and no sound\n"
         "  --prefs PATH       the preference store (default: the user's data folder)\n"
         "  --services FILE    the outside services' stand-in behaviour (JSON)\n"
         "  --help, -h         print this and quit\n"
         "\n"
         "Controls: see docs/app.md (also listed on the pause panel).\n";
}

std::optional<Options> ParseOptions(int argc, const char* const* argv, std::string* error) {
  Options o;
  auto fail = [&](const std::string& why) -> std::optional<Options> {
    if (error) *error = why;
    return std::nullopt;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    std::string value;
    // Moves i past the value, so the loop does not read it again as an option. Whatever follows is
    // taken, even if it starts with dashes.
    auto next = [&]() {
      if (i + 1 >= argc) return false;
      value = argv[++i];
      return true;
    };
    if (a == "--help" || a == "-h") {
      // Only sets a flag: the remaining arguments are still parsed and can still fail.
      o.help = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--overlay") {
      o.overlay = true;
    } else if (a == "--show-fps") {
      o.showFps = true;
    } else if (a == "--render-stats") {
      o.renderStats = true;
    } else if (a == "--render-scale") {
      double s = 0;
      if (!next()) return fail("--render-scale needs a number from 0.5 to 1.0 or auto");
      if (value == "auto") {
        // An unset scale stands for auto, so a later "auto" undoes an earlier number.
        o.renderScale.reset();
      } else if (!ToSeconds(value, s) || s < 0.5 || s > 1.0) {
        // ToSeconds serves here as a plain reader of finite numbers from 0 up; the narrower range
        // is tested after it.
        return fail("--render-scale needs a number from 0.5 to 1.0 or auto");
      } else {
        o.renderScale = static_cast<float>(s);
      }
    } else if (a == "--scene" || a == "--load" || a == "--screenshot" || a == "--prefs" || a == "--services") {
      // An empty value is refused because an empty string means "not given" in the checks after
      // the loop.
      if (!next() || value.empty()) return fail(a + " needs a value");
      (a == "--scene" ? o.scene : a == "--load" ? o.load : a == "--screenshot" ? o.screenshot : a == "--prefs" ? o.prefs : o.services) = value;
    } else if (a == "--fps") {
      if (!next() || !ToInt(value, o.fps) || o.fps < 1 || o.fps > 1000) return fail("--fps needs a whole number from 1 to 1000");
    } else if (a == "--mode" || a == "--level") {
      int n = 0;
      const int top = a == "--mode" ? kLastMode : kMaxLevelIndex;
      if (!next() || !ToInt(value, n) || n < 0 || n > top)
        return fail(a + " needs a whole number from 0 to " + std::to_string(top));
      // Comes after the general range test, so a number within that range but past the last level
      // gets this more exact message.
      if (a == "--level" && n >= kLevelsPerMode)
        return fail("--level " + value + ": a level mode has " + std::to_string(kLevelsPerMode) + " levels (0 to " +
                    std::to_string(kLevelsPerMode - 1) + ")");
      (a == "--mode" ? o.mode : o.level) = n;
    } else if (a == "--after" || a == "--seconds" || a == "--stats-from") {
      double s = 0;
      if (!next() || !ToSeconds(value, s)) return fail(a + " needs a number of seconds");
      if (a == "--after") o.after = s;
      else if (a == "--stats-from") o.statsFrom = s;
      else o.seconds = s;
    } else if (a == "--size") {
      // For "1280x720" x is 4, which leaves "1280" and "720". A missing value gives npos as well
      // and so ends in the same message.
      const size_t x = next() ? value.find('x') : std::string::npos;
      int w = 0, h = 0;
      if (x == std::string::npos || !ToInt(value.substr(0, x), w) || !ToInt(value.substr(x + 1), h) || w < 64 || h < 64)
        return fail("--size needs WIDTHxHEIGHT, each at least 64");
      o.width = w;
      o.height = h;
    } else if (a == "--tap") {
      Options::Tap t;
      // For "640,360,2.5" the commas are at 3 and 7, so the parts are "640", the 7 - 3 - 1 = 3
      // characters "360", and "2.5". Without a first comma c2 is npos too, and the test stops
      // before any part is cut out.
      const size_t c1 = next() ? value.find(',') : std::string::npos;
      const size_t c2 = c1 == std::string::npos ? c1 : value.find(',', c1 + 1);
      if (c2 == std::string::npos || !ToInt(value.substr(0, c1), t.x) || !ToInt(value.substr(c1 + 1, c2 - c1 - 1), t.y) ||
          !ToSeconds(value.substr(c2 + 1), t.at) || t.x < 0 || t.y < 0)
        return fail("--tap needs X,Y,SECONDS");
      // Each --tap adds a click in the order given, whereas repeating an option with a single
      // value replaces the earlier one.
      o.taps.push_back(t);
    } else {
      return fail("unknown option " + a);
    }
  }
  if (!o.scene.empty() && !o.load.empty()) return fail("--scene and --load cannot both be given");
  if (o.headless && !o.screenshot.empty()) return fail("--screenshot needs a window; it cannot go with --headless");
  return o;
}

}  // namespace dovra::app
