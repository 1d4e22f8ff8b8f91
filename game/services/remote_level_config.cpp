#include "game/services/remote_level_config.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/io/json_input.h"
#include "engine/runtime/runtime.h"
#include "game/services/cloud_initializer.h"
#include "game/services/remote_keys.h"

namespace dovra {

namespace {

using Json = nlohmann::json;

// A refused text; the message is the reason shown after "Dovra :JSON Parse Error : ".
struct Refused : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::string Shown(const Json& j) { return JsonExcerpt(j, 40); }

// A member that is absent (or null) reads as its record's default: 0 or an empty list.
const Json* Member(const Json& obj, const char* name) {
  auto it = obj.find(name);
  if (it == obj.end() || it->is_null()) return nullptr;
  return &*it;
}

int32_t WholeNumber(const Json& obj, const char* name, const std::string& path, bool count) {
  const Json* member = Member(obj, name);
  if (!member) return 0;
  const Json& j = *member;
  const std::string where = path + "." + name;
  double d = 0.0;
  if (j.is_number_integer() || j.is_number_unsigned()) {
    if (j.is_number_unsigned())
      d = static_cast<double>(j.get<uint64_t>());
    else
      d = static_cast<double>(j.get<int64_t>());
  } else if (j.is_number_float() && std::isfinite(j.get<double>()) && j.get<double>() == std::floor(j.get<double>())) {
    d = j.get<double>();
  } else {
    throw Refused(where + " expects a whole number, got " + Shown(j));
  }
  if (d < static_cast<double>(std::numeric_limits<int32_t>::min()) ||
      d > static_cast<double>(std::numeric_limits<int32_t>::max()))
    throw Refused(where + " is out of range: " + Shown(j));
  if (count && d < 0) throw Refused(where + " must not be negative, got " + Shown(j));
  return static_cast<int32_t>(d);
}

const Json& List(const Json& obj, const char* name, const std::string& path) {
  static const Json kEmpty = Json::array();
  const Json* j = Member(obj, name);
  if (!j) return kEmpty;
  if (!j->is_array()) throw Refused(path + "." + name + " expects a list, got " + Shown(*j));
  return *j;
}

void RequireObject(const Json& j, const std::string& path) {
  if (!j.is_object()) throw Refused(path + " expects an object, got " + Shown(j));
}

LevelData ReadLevel(const Json& j, const std::string& path) {
  RequireObject(j, path);
  LevelData l;
  l.bullets = WholeNumber(j, "bullets", path, true);
  l.bombs = WholeNumber(j, "bombs", path, true);
  l.rockets = WholeNumber(j, "rockets", path, true);
  return l;
}

// One mode entry. A level entry with a bad value is rejected alone: it stays in its place (so
// the levels after it keep their index) as a hole, and the warning names it.
ModeData ReadMode(const Json& j, const std::string& path, size_t position, RemoteLevelConfig::ParseResult& r) {
  RequireObject(j, path);
  ModeData m;
  m.modeId = WholeNumber(j, "modeId", path, false);
  const Json& levels = List(j, "levels", path);
  m.levels.reserve(levels.size());
  for (size_t i = 0; i < levels.size(); ++i) {
    try {
      m.levels.push_back(ReadLevel(levels[i], path + ".levels[" + std::to_string(i) + "]"));
    } catch (const Refused& e) {
      m.levels.emplace_back();
      r.rejected.emplace_back(position, i);
      r.warnings.push_back(e.what());
    }
  }
  return m;
}

// The mode entries of a text. A mode entry that cannot be read (not an object, a bad id, levels
// that are no list) is rejected alone with a warning naming it; `keepPlace` keeps it as a mode
// without levels (free-mode maps are found by their place), otherwise it is left out (level
// modes are found by their id).
std::vector<ModeData> ReadModes(const Json& list, const std::string& path, bool keepPlace,
                                RemoteLevelConfig::ParseResult& r) {
  std::vector<ModeData> modes;
  modes.reserve(list.size());
  for (size_t i = 0; i < list.size(); ++i) {
    RemoteLevelConfig::ParseResult entry;
    try {
      ModeData m = ReadMode(list[i], path + "[" + std::to_string(i) + "]", modes.size(), entry);
      modes.push_back(std::move(m));
      r.rejected.insert(r.rejected.end(), entry.rejected.begin(), entry.rejected.end());
      r.warnings.insert(r.warnings.end(), entry.warnings.begin(), entry.warnings.end());
    } catch (const Refused& e) {
      if (keepPlace) modes.emplace_back();
      r.warnings.push_back(e.what());
    }
  }
  return modes;
}

// Bad syntax, a number beyond a double ("1e400") and nesting past the reader's depth all end
// here, as a refused text.
Json ParseText(const std::string& text, const std::string& what) {
  std::string reason;
  std::optional<Json> doc = TryParseJson(text, reason);
  if (!doc) throw Refused(what + " is not JSON: " + reason);
  return std::move(*doc);
}

}  // namespace

RemoteLevelConfig* RemoteLevelConfig::Instance(Runtime& rt) { return rt.GetStatics<Statics>().Instance.get(); }

// The texts are parsed on their own and placed in the envelope, rather than pasted into an
// envelope text: a text cannot reach outside its member that way.
RemoteLevelConfig::ParseResult RemoteLevelConfig::ParseLevelModes(const std::string& text) {
  const std::string what = remote_keys::kCarrierModesAmmoControl;
  ParseResult r;
  try {
    const Json doc = ParseText(text, what);
    RequireObject(doc, what);
    GameConfigWrapper w;
    w.gameConfig.modes = ReadModes(List(doc, "modes", what), what + ".modes", false, r);
    r.wrapper = std::move(w);
  } catch (const Refused& e) {
    r.error = e.what();
  }
  return r;
}

RemoteLevelConfig::ParseResult RemoteLevelConfig::ParseFreeModes(const std::string& text) {
  const std::string what = remote_keys::kFreeModesAmmoControl;
  ParseResult r;
  try {
    const Json doc = ParseText(text, what);
    if (!doc.is_array()) throw Refused(what + " expects a list of modes, got " + Shown(doc));
    GameConfigWrapper w;
    w.gameConfig.modes = ReadModes(doc, what, true, r);
    r.wrapper = std::move(w);
  } catch (const Refused& e) {
    r.error = e.what();
  }
  return r;
}

void RemoteLevelConfig::WarnRejected(const ParseResult& r) const {
  for (const std::string& w : r.warnings)
    rt().log().Warning("Dovra :Ammunition entry rejected, the rest is kept : " + w);
}

bool RemoteLevelConfig::LoadConfig() {
  ParseResult level = ParseLevelModes(LevelConfigJson);
  if (!level.wrapper) {
    rt().log().Error("Dovra :JSON Parse Error : " + level.error);
    return false;
  }
  WarnRejected(level);
  gameConfig = std::move(level.wrapper->gameConfig);
  rejectedLevels_.assign(level.rejected.begin(), level.rejected.end());
  warnedLevels_.clear();
  warnedFree_.clear();
  ParseResult free = ParseFreeModes(FreeModeConfigJson);
  if (!free.wrapper) {
    rt().log().Error("Dovra :JSON Parse Error : " + free.error);
    return false;
  }
  WarnRejected(free);
  FreeModeConfig = std::move(free.wrapper->gameConfig);
  rejectedFree_.assign(free.rejected.begin(), free.rejected.end());
  isLoaded = true;
  rt().log().Info("Dovra :Config Parsed Successfully");
  return true;
}

const LevelData* RemoteLevelConfig::GetLevelData(int modeId, int levelIndex) const {
  Logger& log = rt().log();
  if (!isLoaded || !gameConfig) {
    log.Error("Config Not Loaded Yet");
    return nullptr;
  }
  const ModeData* mode = nullptr;
  size_t position = 0;
  for (const ModeData& m : gameConfig->modes) {
    if (m.modeId == modeId) {
      mode = &m;
      break;
    }
    ++position;
  }
  if (!mode) {
    log.Error("Mode Not Found : " + std::to_string(modeId));
    return nullptr;
  }
  if (levelIndex < 0 || static_cast<size_t>(levelIndex) >= mode->levels.size()) {
    log.Error("Level Not Found : " + std::to_string(levelIndex));
    return nullptr;
  }
  if (IsRejected(rejectedLevels_, position, static_cast<size_t>(levelIndex))) {
    // Said once: the weapons ask again every quarter second until they give up.
    if (!IsRejected(warnedLevels_, position, static_cast<size_t>(levelIndex))) {
      warnedLevels_.emplace_back(position, static_cast<size_t>(levelIndex));
      log.Warning("Dovra :Level " + std::to_string(levelIndex) + " of mode " + std::to_string(modeId) +
                  " was rejected; its weapons keep the scene ammunition");
    }
    return nullptr;
  }
  return &mode->levels[static_cast<size_t>(levelIndex)];
}

const LevelData* RemoteLevelConfig::GetFreeModeLevelData(int modeIndex) const {
  Logger& log = rt().log();
  if (!FreeModeConfig) {
    log.Error("Free Mode Config Not Loaded");
    return nullptr;
  }
  if (modeIndex < 0 || static_cast<size_t>(modeIndex) >= FreeModeConfig->modes.size()) {
    log.Error("Free Mode Not Found : " + std::to_string(modeIndex));
    return nullptr;
  }
  const ModeData& mode = FreeModeConfig->modes[static_cast<size_t>(modeIndex)];
  if (mode.levels.empty()) {
    log.Error("Free Mode Levels Missing");
    return nullptr;
  }
  if (IsRejected(rejectedFree_, static_cast<size_t>(modeIndex), 0)) {
    if (!IsRejected(warnedFree_, static_cast<size_t>(modeIndex), 0)) {
      warnedFree_.emplace_back(static_cast<size_t>(modeIndex), 0);
      log.Warning("Dovra :Free mode " + std::to_string(modeIndex) + " was rejected; its weapons keep the scene ammunition");
    }
    return nullptr;
  }
  return &mode.levels.front();
}

bool RemoteLevelConfig::IsRejected(const std::vector<std::pair<size_t, size_t>>& list, size_t mode, size_t level) {
  return std::find(list.begin(), list.end(), std::make_pair(mode, level)) != list.end();
}

void RemoteLevelConfig::Awake() {
  auto& s = rt().GetStatics<Statics>();
  if (s.Instance && s.Instance.get() != this) {
    rt().Destroy(&gameObject());
    return;
  }
  s.Instance = this;
  rt().DontDestroyOnLoad(&gameObject());
  StartCoroutine(DelayedLoad());
}

Co RemoteLevelConfig::DelayedLoad() {
  co_await WaitForSeconds(kStartDelay);
  rt().log().Info("Dovra :Remote Level Config Loaded Successfully");
  co_await WaitUntil([this] {
    CloudInitializer* ci = CloudInitializer::instance(rt());
    return ci && ci->cloudInitialized;
  });
  rt().log().Info("Dovra :Remote Level Config Loaded Successfully 1");
  LevelConfigJson = RemoteString(rt(), remote_keys::kCarrierModesAmmoControl);
  FreeModeConfigJson = RemoteString(rt(), remote_keys::kFreeModesAmmoControl);
  rt().log().Info("Dovra :Level Config Json: " + LevelConfigJson);
  if (LevelConfigJson.empty())
    rt().log().Warning("Dovra :Level Config Json is empty; the weapons keep their scene ammunition");
  co_await WaitUntil([this] { return !LevelConfigJson.empty(); });
  LoadConfig();
}

}  // namespace dovra
