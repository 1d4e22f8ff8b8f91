#pragma once
// A level played the way dovra-sim plays it (seeded runtime, in-memory store, the splash's
// service objects booted for 5 s, the chosen gameplay scene, 60 simulated frames a second),
// driven through the scenario runner's own steps (pointer, click, expect) so that the player's
// fingers go through the interface exactly as in a scenario. The trace is kept as records.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/device.h"
#include "engine/runtime/runtime.h"
#include "game/game_types.h"
#include "game/menu/main_menu_handler.h"
#include "game/services/boot_services.h"
#include "sdk/service_hub.h"
#include "sim/scenario_steps.h"
#include "sim/trace_writer.h"

namespace dovra::battle {

inline const char* const kLevelScenes[] = {"GamePlayScene", "GamePlayScene2", "GamePlayScene3"};

class BattleSession {
 public:
  static constexpr double kFrame = 1.0 / 60.0;

  // `services` is the scenario's "services" key (remote values and the like); `online` is the
  // device's network reachability for the whole run.
  BattleSession(int mode, int level, uint32_t seed, const Json& services = Json(), bool online = true)
      : rt_(Def(seed)), writer_(out_, rt_), steps_(rt_, ".", writer_, kFrame) {
    Prepare(services);
    rt_.Get<Device>().SetOnline(online);
    MainMenuHandler::statics(rt_).SelectMode = mode;
    MainMenuHandler::statics(rt_).SelectLevel = level;
    BootServices();
    ok_ = rt_.LoadSceneFile(std::string("scenes/") + kLevelScenes[mode] + ".json");
  }

  // The runtime's shutdown (objects destroyed before it goes) writes no more to the trace.
  ~BattleSession() { rt_.traceSink = nullptr; }

  // Free-mode map `map` (0: "FreeMode1", 1: "FreeMode2"), opened as the main menu's mode 3 does:
  // the map stored in "FreeMode".
  struct FreeMap {
    int map;
  };
  BattleSession(FreeMap m, uint32_t seed, const Json& services = Json())
      : rt_(Def(seed)), writer_(out_, rt_), steps_(rt_, ".", writer_, kFrame) {
    Prepare(services);
    rt_.prefs().SetInt("FreeMode", m.map);
    MainMenuHandler::statics(rt_).SelectMode = 3;
    BootServices();
    ok_ = rt_.LoadSceneFile(std::string("scenes/FreeMode") + std::to_string(m.map + 1) + ".json");
  }

  bool loaded() const { return ok_; }
  Runtime& rt() { return rt_; }

  // One scenario step, e.g. {"pointer": "down", "id": 0, "x": 640, "y": 360}.
  void Step(const Json& step) { steps_.Run(step); }
  int failedExpectations() const { return steps_.failures(); }

  void Frame() { rt_.Frame(kFrame); }
  void Run(double seconds) {
    for (long i = std::lround(seconds / kFrame); i > 0; --i) Frame();
  }

  // The trace so far, one record per line.
  std::vector<Json> Trace() const {
    std::vector<Json> out;
    std::istringstream in(out_.str());
    for (std::string line; std::getline(in, line);)
      if (!line.empty()) out.push_back(Json::parse(line));
    return out;
  }
  // Names of the analytics events that reached the service, in order.
  std::vector<std::string> Analytics() const {
    std::vector<std::string> names;
    for (const Json& r : Trace())
      if (r.value("type", "") == "analytics") names.push_back(r.value("name", ""));
    return names;
  }
  // Warning and error lines of the trace.
  // The ad manager writes each paid impression at error level on purpose; it is no complaint.
  static bool AdRevenueLine(const std::string& text) {
    return text.rfind("ad_impression: ", 0) == 0 || text.rfind("Ad Revenue Paid for ", 0) == 0;
  }
  std::vector<std::string> Complaints() const {
    std::vector<std::string> lines;
    for (const Json& r : Trace())
      if (r.value("type", "") == "log" && r.value("level", "") != "info" && !AdRevenueLine(r.value("text", "")))
        lines.push_back(r.value("level", "") + ": " + r.value("text", ""));
    return lines;
  }

 private:
  static RuntimeDef Def(uint32_t seed) {
    RuntimeDef def;
    def.seed = seed;
    def.registerTypes = RegisterGameTypes;
    return def;
  }

  // A returning player (tutorial and showcase seen), the trace kept, the services configured.
  void Prepare(const Json& services) {
    rt_.log().SetConsoleEnabled(false);
    rt_.prefs().SetInt("CompletedTutorial", 1);
    rt_.prefs().SetInt("DroneShow", 1);
    rt_.traceSink = [this](const Json& rec) { writer_.Write(rec); };
    rt_.log().AddSink([this](LogLevel level, const std::string& text) {
      writer_.Write({{"type", "log"}, {"level", LogLevelName(level)}, {"text", text}});
    });
    rt_.Get<ServiceHub>().Configure(services);
  }

  // As dovra-sim does before opening a scene: the first scene's top-level "Services" objects,
  // run through the splash's 5 s.
  void BootServices() {
    CreateBootServices(rt_);
    Run(kSplashSeconds);
  }

  Runtime rt_;
  std::ostringstream out_;
  TraceWriter writer_;
  ScenarioSteps steps_;
  bool ok_ = false;
};

}  // namespace dovra::battle
