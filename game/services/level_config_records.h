#pragma once
// Records of the remote level configuration: per-level starting ammunition of the drone's
// weapons, grouped by mode. The JSON member names are the field names.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/reflect/codec.h"

namespace dovra {

// Starting ammunition of one level (or one free-mode map), by weapon type.
struct LevelData {
  int32_t bullets = 0;  // gun (weapon type 0)
  int32_t bombs = 0;    // bomb weapon (weapon type 1)
  int32_t rockets = 0;  // rocket weapon (weapon type 2)

  bool operator==(const LevelData&) const = default;
  static void Reflect(RecordBuilder<LevelData>& b) {
    b.Field("bullets", &LevelData::bullets).Field("bombs", &LevelData::bombs).Field("rockets", &LevelData::rockets);
  }
};

// One mode: its number and its levels by 0-based level index.
struct ModeData {
  int32_t modeId = 0;  // 0, 1, 2 for the level modes
  std::vector<LevelData> levels;

  static void Reflect(RecordBuilder<ModeData>& b) { b.Field("modeId", &ModeData::modeId).Field("levels", &ModeData::levels); }
};

struct GameConfig {
  std::vector<ModeData> modes;

  static void Reflect(RecordBuilder<GameConfig>& b) { b.Field("modes", &GameConfig::modes); }
};

}  // namespace dovra

// A configuration that may not have been parsed yet: null while empty.
namespace dovra {
template <>
struct Codec<std::optional<GameConfig>> {
  static void Read(std::optional<GameConfig>& v, const Json& j, LoadContext& c) {
    if (j.is_null()) {
      v.reset();
      return;
    }
    v.emplace();
    Codec<GameConfig>::Read(*v, j, c);
  }
  static Json Write(const std::optional<GameConfig>& v) { return v ? Codec<GameConfig>::Write(*v) : Json(); }
};
}  // namespace dovra
