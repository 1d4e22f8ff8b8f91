#include "sim/scenario_runner.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>

#include "engine/core/frame_time_stats.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/game_types.h"
#include "game/services/boot_services.h"
#include "sdk/service_hub.h"
#include "sim/scenario_steps.h"
#include "sim/trace_writer.h"

namespace dovra {

namespace fs = std::filesystem;

int64_t ParseUtcMs(const std::string& iso) {
  int y, mo, d, h = 0, mi = 0;
  double s = 0;
  char rest[32] = {0};
  const int n = std::sscanf(iso.c_str(), "%d-%d-%dT%d:%d:%lf%31s", &y, &mo, &d, &h, &mi, &s, rest);
  if (n < 3) throw std::invalid_argument("not an ISO 8601 time: \"" + iso + "\"");
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = 0;
  int64_t ms = static_cast<int64_t>(timegm(&tm)) * 1000 + static_cast<int64_t>(std::llround(s * 1000.0));
  const std::string tz = rest;
  if (!tz.empty() && tz != "Z") {
    int oh = 0, om = 0;
    if (std::sscanf(tz.c_str() + 1, "%d:%d", &oh, &om) < 1 || (tz[0] != '+' && tz[0] != '-'))
      throw std::invalid_argument("bad time zone in \"" + iso + "\"");
    const int64_t off = (oh * 60 + om) * 60000LL;
    ms += tz[0] == '+' ? -off : off;
  }
  return ms;
}

namespace {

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
    if (v.is_number_integer())
      prefs.SetInt(it.key(), v.get<int32_t>());
    else if (v.is_number_float())
      prefs.SetFloat(it.key(), v.get<float>());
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
  const long frames = std::lround(seconds / dt);
  for (long i = 0; i < frames; ++i) rt.Frame(dt);
}

}  // namespace

ScenarioOutcome RunScenario(const Json& sc, const std::string& baseDir, std::ostream& traceOut, FrameTimeStats* frames) {
  ScenarioOutcome outcome;
  try {
    if (!sc.is_object()) throw BadScenario("a scenario is a JSON object");
    CheckTopKeys(sc);
    RuntimeDef def;
    def.seed = sc.value("seed", 1u);
    def.registerTypes = RegisterGameTypes;
    if (sc.contains("utc")) {
      try {
        def.utcStartMs = ParseUtcMs(sc["utc"].get<std::string>());
      } catch (const std::exception& e) {
        throw BadScenario(std::string("utc: ") + e.what());
      }
    }
    const double fps = sc.value("fps", 60.0);
    if (!(fps > 0 && fps <= 1000)) throw BadScenario("fps: expects a number in (0, 1000]");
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
    SeedPrefs(rt.prefs(), sc.value("prefs", Json()));
    rt.traceSink = [&trace](const Json& rec) { trace.Write(rec); };
    rt.log().AddSink([&trace](LogLevel level, const std::string& text) {
      trace.Write({{"type", "log"}, {"level", LogLevelName(level)}, {"text", text}});
    });
    rt.prefs().onWrite = [&trace](const std::string& key, const PrefValue& v) {
      Json rec{{"type", "prefs"}, {"key", key}};
      std::visit([&](const auto& x) { rec["value"] = x; }, v);
      trace.Write(rec);
    };
    rt.prefs().onFlush = [&trace] { trace.Write({{"type", "prefs"}, {"flush", true}}); };

    ScenarioSteps steps(rt, baseDir, trace, dt);
    steps.ApplyDevice(sc.value("device", Json()), "device");
    if (sc.contains("screen")) steps.ApplyScreen(sc["screen"]);
    try {
      rt.Get<ServiceHub>().Configure(sc.value("services", Json()));
    } catch (const LoadError& e) {
      throw BadScenario(e.what());
    }
    steps.ApplyStatics(sc.value("statics", Json()));

    const bool boot = sc.value("boot_services", true);
    if (sc.contains("scene")) {
      if (!sc["scene"].is_string()) throw BadScenario("scene: expects a scene name");
      if (boot) BootServices(rt, sc.value("boot_seconds", 5.0), dt);
      const std::string name = sc["scene"].get<std::string>();
      if (!rt.assets().Exists("scenes/" + name + ".json")) throw BadScenario("scene: no scene named \"" + name + "\"");
      if (!rt.LoadSceneFile("scenes/" + name + ".json")) throw BadScenario("scene: \"" + name + "\" failed to load");
    } else {
      if (!rt.LoadSceneFile("scenes/Splash.json")) throw BadScenario("the first scene \"Splash\" failed to load");
    }

    const Json& list = sc.contains("steps") ? sc["steps"] : Json::array();
    if (!list.is_array()) throw BadScenario("steps: expects a list");
    for (size_t i = 0; i < list.size(); ++i) {
      try {
        steps.Run(list[i]);
      } catch (const BadScenario& e) {
        throw BadScenario("step " + std::to_string(i + 1) + " " + list[i].dump().substr(0, 120) + ": " + e.what());
      } catch (const LoadError& e) {
        throw BadScenario("step " + std::to_string(i + 1) + " " + list[i].dump().substr(0, 120) + ": " + e.what());
      }
    }
    trace.Write(steps.EndRecord());
    outcome.exitCode = steps.failures() > 0 ? 1 : 0;
  } catch (const BadScenario& e) {
    outcome.exitCode = 2;
    outcome.message = e.what();
  }
  return outcome;
}

}  // namespace dovra
