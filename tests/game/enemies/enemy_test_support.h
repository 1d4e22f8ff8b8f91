#pragma once
// Small scenes for the enemy and damage tests: a runtime with the game's types, frame stepping
// in fixed slices, an in-code template, a level content manager that only counts kills, and
// an enemy made of a receiver and a handler.
#include <cmath>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/runtime/runtime.h"
#include "game/enemies/ai_enemy_handler.h"
#include "game/game_types.h"
#include "game/level/levels_manager.h"
#include "game/weapons/damage_manager.h"

namespace dovra::testing {

inline RuntimeDef EnemyRuntimeDef() {
  RuntimeDef def;
  def.registerTypes = RegisterGameTypes;
  return def;
}

inline void Step(Runtime& rt, double seconds, double dt = 0.02) {
  const int frames = static_cast<int>(std::lround(seconds / dt));
  for (int i = 0; i < frames; ++i) rt.Frame(dt);
}

// A template defined in the test ("test/<name>.json", never read from disk).
inline TemplateRef InlineTemplate(const std::string& name, nlohmann::json def) {
  if (!def.contains("name")) def["name"] = name;
  return TemplateRef{"test/" + name + ".json", std::make_shared<const nlohmann::json>(std::move(def))};
}

// A content manager whose only level needs `kills` kills (no controller: it just counts).
inline Levels_Manager* AddKillCounter(Runtime& rt, int kills = 99) {
  GameObject* holder = rt.CreateObject("Levels_Manager");
  holder->SetActive(false);
  auto* lm = holder->AddComponent<Levels_Manager>();
  LevelObject level;
  level.EnemyCounter = kills;
  lm->levelObject.push_back(level);
  holder->SetActive(true);
  return lm;
}

// Counts the live objects with this name.
inline int CountNamed(Runtime& rt, const std::string& name) {
  int n = 0;
  for (GameObject* root : rt.Roots())
    if (root->name == name && !root->destroyed()) ++n;
  return n;
}

}  // namespace dovra::testing
