#pragma once
// A level (or a free-mode wave) played the way dovra-sim plays it: a seeded runtime with the
// in-memory store, the first scene's service objects booted through the splash's 5 s, the
// chosen gameplay scene, 60 simulated frames a second. The player's fingers go through the
// scenario runner's own steps, so they reach the interface exactly as in a scenario.
#include <cstdint>
#include <sstream>
#include <string>

#include "engine/runtime/runtime.h"
#include "sim/scenario_steps.h"
#include "sim/trace_writer.h"

namespace dovra::bot {

struct SessionDef {
  int mode = 0;                // 0..2 level modes, 3 free mode
  int level = 0;               // level index, or the free-mode map (0 or 1)
  uint32_t seed = 1;
  Json services;               // a scenario's "services" object (remote values and the like)
  Json prefs = Json::object(); // stored values before the launch (a scenario's "prefs")
  int screenWidth = 1280, screenHeight = 720;
};

class PlaySession {
 public:
  static constexpr double kFrame = 1.0 / 60.0;

  explicit PlaySession(const SessionDef& def);

  bool loaded() const { return loaded_; }
  const std::string& error() const { return error_; }
  Runtime& rt() { return rt_; }
  const SessionDef& def() const { return def_; }

  // One scenario step, e.g. {"pointer": "down", "id": 0, "x": 640, "y": 360}.
  void Step(const Json& step) { steps_.Run(step); }
  void Frame() { rt_.Frame(kFrame); }

 private:
  SessionDef def_;
  Runtime rt_;
  std::ostringstream trace_;  // kept empty: the bot reads the game, not the trace
  TraceWriter writer_;
  ScenarioSteps steps_;
  bool loaded_ = false;
  std::string error_;
};

// The gameplay scene of a mode ("GamePlayScene", "GamePlayScene2", "GamePlayScene3",
// "FreeMode1"/"FreeMode2" for mode 3 by `map`).
std::string SceneOfMode(int mode, int map = 0);

}  // namespace dovra::bot
