#pragma once
// One level played by the bot from its start to its end panel, and what the report says of it.
// The bot plays only through what a player sees; the figures of the report (shots, hits,
// health, kills per kind) are read from the game by the run itself.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "bot/skill_profile.h"
#include "engine/reflect/codec.h"

namespace dovra::bot {

// Weapon kinds of the report: the gun, bombs (also the cluster bombs) and rockets (also the salvo).
inline constexpr std::array<const char*, 3> kWeaponNames = {"gun", "bombs", "rockets"};
// Enemy kinds of the report.
inline constexpr std::array<const char*, 4> kEnemyKinds = {"soldier", "armoured_car", "tank", "structure"};

// The mode number of free mode; its waves are reported per map.
inline constexpr int kFreeMode = 3;

struct LevelResult {
  int mode = 0, level = 0;      // free mode: kFreeMode, and `level` is the wave's index
  int map = 0;                  // free mode: the map, 0 or 1
  bool won = false;
  std::string outcome;          // "won", "health", "timer", "stuck" (no end panel), "unfinished"
  double timeToEnd = 0.0;       // game seconds from the tap-to-continue to the level's end
  double timeLimit = 0.0;       // the level timer's length, seconds (a wave has none)
  int killTarget = 0, kills = 0, enemies = 0;
  std::array<int, kEnemyKinds.size()> killsByKind{};
  int healthLeft = 0, maxHealth = 0;  // the player's drone at the end
  int damageTaken = 0;
  std::array<int, kWeaponNames.size()> rounds{}, hits{};
  int ammoRefills = 0, healthRefills = 0;
  int forcedAds = 0;            // ads that interrupted play unasked (closed by the bot)
  int coinsEarned = 0;          // change of "CoinSave" from the start to the end panel
  double simulatedSeconds = 0;  // the whole run, boot included (not in the report)

  // Health lost (percent of the maximum) per minute of play: the level's difficulty.
  double Difficulty() const;
  // One curve of the report: the level modes 0..2, then free mode's maps as 3 and 4.
  int Series() const { return mode == kFreeMode ? kFreeMode + map : mode; }
  Json ToJson() const;
};

struct RunDef {
  int mode = 0, level = 0;        // free mode: kFreeMode, and `level` is the map (0 or 1)
  uint32_t seed = 1;
  const SkillProfile* profile = nullptr;
  Json services;                  // a scenario's "services" (remote values); null: shipped defaults
  double maxPlaySeconds = 300.0;  // gives up a level (or a wave) after this much play
};

LevelResult PlayLevel(const RunDef& def);

// A free-mode map played from its first wave, wave by wave, until a wave is lost or the last
// one is won: one result per wave played.
// `waveCount` (if given) receives the map's number of waves.
std::vector<LevelResult> PlayFreeMap(const RunDef& def, int* waveCount = nullptr);

}  // namespace dovra::bot
