/*
 * Turns a scenario object into one headless run and an exit code. RunScenario checks the top-level
 * keys, builds a Runtime, seeds its prefs and ties the trace writer to the runtime's trace, log
 * and prefs callbacks. Device, screen, services and statics follow, then the first scene, then the
 * steps in list order, so that settings are in place before scene code can read them. Bad input
 * travels as an exception and ends as exit code 2, while failed expectations are counted by
 * ScenarioSteps and give 1. ParseUtcMs serves both the starting clock and the `utc` step.
 */
#include "sim/scenario_runner.h"

#include <chrono>
#include <cmath>
#include <cfloat>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>

#include "engine/core/frame_time_stats.h"
#include "engine/io/json_input.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/game_types.h"
#include "game/services/boot_services.h"
#include "sdk/service_hub.h"
#include "sim/scenario_steps.h"
#include "sim/scenario_values.h"
#include "sim/trace_writer.h"

namespace dovra {

namespace fs = std::filesystem;

namespace {

// Days from 1970-01-01 to the proleptic Gregorian date y-m-d (H. Hinnant's civil algorithm).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // The year is counted from March, so January and February belong to the year before and a leap
  // day falls at the very end.
  y -= m <= 2;
  // Division truncates towards zero, so a negative year is shifted by 399 first to land in the
  // right 400-year era: -1 gives era -1, not 0.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Gives the days before the month without a table: March yields 0, April (153 + 2) / 5 = 31.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 719468 is the number of 1970-01-01 in this count. That date becomes year 1969, era 4, day
  // 135080 of the era, and 4 * 146097 + 135080 - 719468 is 0.
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

bool LeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Reads exactly `n` digits at `i`.
bool Digits(const std::string& s, size_t& i, int n, int& out) {
  // Checked up front so the loop can index freely. After a failure `i` may have moved and `out`
  // may hold a partial number, so callers give up rather than retry.
  if (i + static_cast<size_t>(n) > s.size()) return false;
  out = 0;
  for (int k = 0; k < n; ++k, ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    out = out * 10 + (s[i] - '0');
  }
  return true;
}

}  // namespace

int64_t ParseUtcMs(const std::string& iso) {
  const std::string shown = iso.size() > 40 ? iso.substr(0, 40) + "..." : iso;
  auto bad = [&](const char* why) { return std::invalid_argument(std::string(why) + " in \"" + shown + "\""); };
  size_t i = 0;
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0;
  int64_t ms = 0;
  // The tests run left to right and move `i` on as they go, so the length is checked before each
  // separator is read.
  if (!Digits(iso, i, 4, y) || i >= iso.size() || iso[i++] != '-' || !Digits(iso, i, 2, mo) || i >= iso.size() ||
      iso[i++] != '-' || !Digits(iso, i, 2, d))
    throw std::invalid_argument("not an ISO 8601 time (YYYY-MM-DDTHH:MM:SSZ): \"" + shown + "\"");
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (mo < 1 || mo > 12) throw bad("no such month");
  // The comparison adds 1 for February in a leap year: 2024-02-29 passes with 28 + 1, 2023-02-29
  // is refused.
  if (d < 1 || d > kDays[mo - 1] + (mo == 2 && LeapYear(y))) throw bad("no such day");
  // A bare date is complete here and means midnight UTC; a zone is accepted only after a time.
  if (i < iso.size()) {
    if (iso[i] != 'T' && iso[i] != 't' && iso[i] != ' ') throw bad("expected 'T' before the time");
    ++i;
    if (!Digits(iso, i, 2, h) || i >= iso.size() || iso[i++] != ':' || !Digits(iso, i, 2, mi)) throw bad("expected HH:MM");
    if (i < iso.size() && iso[i] == ':') {
      ++i;
      if (!Digits(iso, i, 2, sec)) throw bad("expected two digits of seconds");
      if (i < iso.size() && iso[i] == '.') {
        ++i;
        // Fractions of a second: milliseconds count, further digits are read and dropped.
        const size_t first = i;
        // The scale reaches 0 after three digits, so .1234 adds 100 + 20 + 3 + 0 = 123 ms.
        int scale = 100;
        while (i < iso.size() && iso[i] >= '0' && iso[i] <= '9') {
          ms += (iso[i] - '0') * scale;
          scale /= 10;
          ++i;
        }
        if (i == first) throw bad("expected digits after '.'");
      }
    }
    // Second 60 is let through, as in a leap second, and rolls over: 23:59:60 equals 00:00:00 of
    // the next day.
    if (h > 23 || mi > 59 || sec > 60) throw bad("no such time of day");
  }
  int64_t offsetMin = 0;
  if (i < iso.size()) {
    const char z = iso[i++];
    if (z == 'Z' || z == 'z') {
    } else if (z == '+' || z == '-') {
      int oh = 0, om = 0;
      if (!Digits(iso, i, 2, oh)) throw bad("bad time zone");
      // The colon and the minutes are optional: +0530, +05:30 and +05 are all read.
      if (i < iso.size() && iso[i] == ':') ++i;
      if (i < iso.size() && !Digits(iso, i, 2, om)) throw bad("bad time zone");
      if (oh > 23 || om > 59) throw bad("bad time zone");
      offsetMin = (z == '+' ? 1 : -1) * (oh * 60 + om);
    } else {
      throw bad("bad time zone");
    }
    if (i != iso.size()) throw bad("unexpected text after the time");
  }
  const int64_t seconds = DaysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d)) * 86400 + h * 3600 + mi * 60 + sec;
  // A positive offset is ahead of UTC, hence the subtraction: 10:00+02:00 becomes 08:00Z.
  return (seconds - offsetMin * 60) * 1000 + ms;
}

namespace {

// Refuses a misspelt key, which would otherwise be ignored and leave its default in force.
void CheckTopKeys(const Json& sc) {
  static const char* keys[] = {"seed", "fps", "utc", "device", "prefs", "services", "scene", "boot_services",
                               "boot_seconds", "statics", "steps", "screen", "name", "description"};
  for (auto it = sc.begin(); it != sc.end(); ++it) {
    bool ok = false;
    for (const char* k : keys) ok = ok || it.key() == k;
    if (!ok) throw BadScenario("unknown scenario key \"" + it.key() + "\"");
  }
}

void SeedPrefs(PrefStore& prefs, const Json& j) {
  if (j.is_null()) return;
  if (!j.is_object()) throw BadScenario("prefs: expects an object of key: value");
  for (auto it = j.begin(); it != j.end(); ++it) {
    const Json& v = it.value();
    // The JSON spelling picks the stored type: 3 becomes an int pref, 3.0 a float one. Booleans,
    // lists and null are refused.
    if (v.is_number_integer())
      prefs.SetInt(it.key(), static_cast<int32_t>(WholeIn(v, "prefs." + it.key(), INT32_MIN, INT32_MAX)));
    else if (v.is_number_float())
      prefs.SetFloat(it.key(), static_cast<float>(NumberIn(v, "prefs." + it.key(), -FLT_MAX, FLT_MAX)));
    else if (v.is_string())
      prefs.SetString(it.key(), v.get<std::string>());
    else
      throw BadScenario("prefs." + it.key() + ": expects an integer, a real or a text");
  }
}

// The first scene's surviving service objects, run for the splash's time.
void BootServices(Runtime& rt, double seconds, double dt) {
  try {
    CreateBootServices(rt);
  } catch (const std::exception& e) {
    throw BadScenario(std::string("boot_services: ") + e.what());
  }
  // Rounded to whole frames: 5 s at 60 fps is 300. Even a day at 1000 fps is 86,400,000 frames,
  // which fits a 32-bit long.
  const long frames = std::lround(seconds / dt);  // seconds is at most a day
  for (long i = 0; i < frames; ++i) rt.Frame(dt);
}

}  // namespace

ScenarioOutcome RunScenario(const Json& sc, const std::string& baseDir, std::ostream& traceOut, FrameTimeStats* frames) {
  ScenarioOutcome outcome;
  try {
    if (!sc.is_object()) throw BadScenario("a scenario is a JSON object");
    CheckTopKeys(sc);
    RuntimeDef def;
    def.seed = sc.contains("seed") ? static_cast<uint32_t>(WholeIn(sc["seed"], "seed", 0, UINT32_MAX)) : 1u;
    def.registerTypes = RegisterGameTypes;
    if (sc.contains("utc")) {
      try {
        def.utcStartMs = ParseUtcMs(TextOf(sc["utc"], "utc"));
      } catch (const std::invalid_argument& e) {
        throw BadScenario(std::string("utc: ") + e.what());
      }
    }
    const double fps = sc.contains("fps") ? NumberIn(sc["fps"], "fps", 0.0, 1000.0) : 60.0;
    // The range given to NumberIn starts at 0, so zero is excluded here, before the division
    // below.
    if (!(fps > 0)) throw BadScenario("fps: expects a number in (0, 1000]");
    const double dt = 1.0 / fps;

    Runtime rt(std::move(def));
    std::chrono::steady_clock::time_point frameStart;
    if (frames) {
      rt.AddFrameHook(FramePhase::BeginFrame, [&frameStart] { frameStart = std::chrono::steady_clock::now(); });
      rt.AddFrameHook(FramePhase::EndFrame, [&frameStart, frames] {
        frames->Add(std::chrono::duration<double>(std::chrono::steady_clock::now() - frameStart).count());
      });
    }
    TraceWriter trace(traceOut, rt);
    // Seeded before onWrite is attached, so the starting values leave no prefs records in the
    // trace.
    SeedPrefs(rt.prefs(), MemberOrNull(sc, "prefs"));
    rt.traceSink = [&trace](const Json& rec) { trace.Write(rec); };
    const int logSink = rt.log().AddSink([&trace](LogLevel level, const std::string& text) {
      trace.Write({{"type", "log"}, {"level", LogLevelName(level)}, {"text", text}});
    });
    rt.prefs().onWrite = [&trace](const std::string& key, const PrefValue& v) {
      Json rec{{"type", "prefs"}, {"key", key}};
      std::visit([&](const auto& x) { rec["value"] = x; }, v);
      trace.Write(rec);
    };
    rt.prefs().onFlush = [&trace] { trace.Write({{"type", "prefs"}, {"flush", true}}); };
    // The trace ends with the run (after the end record, or a bad step): what the runtime's
    // shutdown still does is not traced, and never reaches the writer once it is gone.
    struct Detach {
      Runtime& rt;
      int logSink;
      ~Detach() {
        rt.traceSink = nullptr;
        rt.log().RemoveSink(logSink);
        rt.prefs().onWrite = nullptr;
        rt.prefs().onFlush = nullptr;
      }
    } detach{rt, logSink};

    ScenarioSteps steps(rt, baseDir, trace, dt);
    steps.ApplyDevice(MemberOrNull(sc, "device"), "device");
    if (sc.contains("screen")) steps.ApplyScreen(sc["screen"]);
    try {
      rt.Get<ServiceHub>().Configure(MemberOrNull(sc, "services"));
    } catch (const LoadError& e) {
      throw BadScenario(e.what());
    }
    steps.ApplyStatics(MemberOrNull(sc, "statics"));

    const bool boot = sc.contains("boot_services") ? Flag(sc["boot_services"], "boot_services") : true;
    const double bootSeconds = sc.contains("boot_seconds") ? NumberIn(sc["boot_seconds"], "boot_seconds", 0.0, 86400.0) : 5.0;
    // A named scene skips the splash, so the service objects are created and run first. Without a
    // name the run starts at Splash itself, and the two boot settings are checked but have no
    // effect.
    if (sc.contains("scene")) {
      if (!sc["scene"].is_string()) throw BadScenario("scene: expects a scene name");
      if (boot) BootServices(rt, bootSeconds, dt);
      const std::string name = sc["scene"].get<std::string>();
      if (!rt.assets().Exists("scenes/" + name + ".json")) throw BadScenario("scene: no scene named \"" + name + "\"");
      if (!rt.LoadSceneFile("scenes/" + name + ".json")) throw BadScenario("scene: \"" + name + "\" failed to load");
    } else {
      if (!rt.LoadSceneFile("scenes/Splash.json")) throw BadScenario("the first scene \"Splash\" failed to load");
    }

    // The conditional yields a temporary, which the const reference keeps alive for the loop.
    const Json& list = sc.contains("steps") ? sc["steps"] : Json::array();
    if (!list.is_array()) throw BadScenario("steps: expects a list");
    for (size_t i = 0; i < list.size(); ++i) {
      try {
        steps.Run(list[i]);
      } catch (const std::exception& e) {
        // BadScenario and LoadError name what is wrong; anything else thrown by a step (a
        // value of the wrong kind deep in a reader) still names the step.
        throw BadScenario("step " + std::to_string(i + 1) + " " + JsonExcerpt(list[i], 120) + ": " + e.what());
      }
    }
    // Written while the trace is still attached, and reached only if no step threw; failed
    // expectations do not stop the run.
    trace.Write(steps.EndRecord());
    outcome.exitCode = steps.failures() > 0 ? 1 : 0;
  } catch (const BadScenario& e) {
    // Detach has already run by the time a handler is entered, so the trace is closed to the
    // runtime here.
    outcome.exitCode = 2;
    outcome.message = e.what();
  } catch (const std::exception& e) {
    outcome.exitCode = 2;
    outcome.message = e.what();
  }
  return outcome;
}

}  // namespace dovra
