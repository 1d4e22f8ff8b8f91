#pragma once
// RemoteLevelConfig: the per-level starting ammunition from two remote JSON texts, one for the
// three level modes ("Carrier_Modes_Ammo_Control") and one for the free-mode maps
// ("Free_Modes_Ammo_Control"). It lives on a surviving object of the first scene; a later copy
// destroys its whole object at creation.
//
// Load, once per run: 2 s of game time after creation it waits until the remote values are
// active (CloudInitializer ready), reads both texts, waits for a non-empty level-mode text and
// parses both. Both parsed: isLoaded. A text that cannot be read as a whole (not JSON, not the
// expected object or list) logs "Dovra :JSON Parse Error : " with the reason (the member path
// and what is wrong) and leaves isLoaded false; a level-mode configuration parsed before the
// failure stays in gameConfig.
//
// One bad entry does not cost the rest: a level entry with a bad value (a negative count, a
// text) or a mode entry that cannot be read is rejected alone, with a warning "Dovra
// :Ammunition entry rejected, the rest is kept : " naming its place. A rejected level keeps its
// place, so the levels after it keep their index, and its lookup answers null with a warning
// (that level's weapons keep their scene values); a rejected level mode is left out, a rejected
// free-mode map keeps its place without levels.
//
// Texts. Level modes: {"modes": [MODE...]}. Free mode: [MODE...], entry k being map k (only
// the first level of each is used). MODE: {"modeId": int, "levels": [{"bullets": int, "bombs":
// int, "rockets": int}...]}. A listed member holds a whole number (counts 0 or more) or a list;
// one that is absent reads as 0 or an empty list (a free-mode map without levels answers
// "Free Mode Levels Missing"); other members are ignored.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "game/services/level_config_records.h"

namespace dovra {

class Runtime;

class RemoteLevelConfig : public Component {
 public:
  // The envelope the two texts are parsed into.
  struct GameConfigWrapper {
    GameConfig gameConfig;
  };
  // The outcome of parsing one text: the envelope, or why the text was refused.
  struct ParseResult {
    std::optional<GameConfigWrapper> wrapper;
    std::string error;
    std::vector<std::string> warnings;                 // entries rejected alone, with their place
    std::vector<std::pair<size_t, size_t>> rejected;   // (mode position, level position) of rejected levels
  };

  struct Statics {
    Ref<RemoteLevelConfig> Instance;
  };
  static RemoteLevelConfig* Instance(Runtime& rt);

  std::optional<GameConfig> gameConfig;      // level modes; empty until parsed
  std::optional<GameConfig> FreeModeConfig;  // free-mode maps; empty until parsed
  bool isLoaded = false;                     // both texts parsed without error
  std::string LevelConfigJson;               // remote "Carrier_Modes_Ammo_Control"
  std::string FreeModeConfigJson;            // remote "Free_Modes_Ammo_Control"

  // Seconds of game time between creation and the wait for the remote values.
  static constexpr double kStartDelay = 2.0;

  // The record of level `levelIndex` of mode `modeId` (the first mode with that id), or null
  // with a console error ("Config Not Loaded Yet", "Mode Not Found : " + id, "Level Not Found : "
  // + index). The record stays valid for the life of the component.
  const LevelData* GetLevelData(int modeId, int levelIndex) const;
  // The first level of free-mode map `modeIndex`, or null with a console error ("Free Mode
  // Config Not Loaded", "Free Mode Not Found : " + index, "Free Mode Levels Missing").
  const LevelData* GetFreeModeLevelData(int modeIndex) const;

  // Parses LevelConfigJson, then FreeModeConfigJson (see above); true when both parsed.
  bool LoadConfig();

  // The readers of the two texts.
  static ParseResult ParseLevelModes(const std::string& text);
  static ParseResult ParseFreeModes(const std::string& text);

  void Awake() override;

 private:
  Co DelayedLoad();
  void WarnRejected(const ParseResult& r) const;
  static bool IsRejected(const std::vector<std::pair<size_t, size_t>>& list, size_t mode, size_t level);

  std::vector<std::pair<size_t, size_t>> rejectedLevels_;  // places in gameConfig->modes
  std::vector<std::pair<size_t, size_t>> rejectedFree_;    // places in FreeModeConfig->modes
  mutable std::vector<std::pair<size_t, size_t>> warnedLevels_;  // rejected places already reported
  mutable std::vector<std::pair<size_t, size_t>> warnedFree_;
};

}  // namespace dovra
