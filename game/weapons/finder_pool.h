#pragma once
// FinderPool: the scene's target finder. Weapons ask it for the live objects of a tag; it keeps
// one collector per tag and refreshes, once per frame, only the collectors asked for since the
// last refresh, so lists are at most one frame old and cost nothing while nobody asks.
//
// The first request for a tag creates its collector and answers null: a seeker sees nothing of
// a tag on the frame it first asks for it.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/reflect/codec.h"
#include "engine/scene/component.h"
#include "game/weapons/target_collector.h"

namespace dovra {

// The finder's collectors by tag in files and traces: {"Enemy": {"Targets": [...], "IsActive": b}}.
template <>
struct Codec<std::map<std::string, TargetCollector>> {
  static void Read(std::map<std::string, TargetCollector>& v, const Json& j, LoadContext& c) {
    if (!j.is_object()) c.Fail("expects an object of collectors by tag, got " + JsonExcerpt(j));
    v.clear();
    const std::string key = c.key();
    for (auto it = j.begin(); it != j.end(); ++it) {
      c.SetKey(key + "." + it.key());
      Codec<TargetCollector>::Read(v[it.key()], it.value(), c);  // map nodes stay put: deferred refs hold
    }
    c.SetKey(key);
  }
  static Json Write(const std::map<std::string, TargetCollector>& v) {
    Json o = Json::object();
    for (const auto& [tag, collector] : v) o[tag] = Codec<TargetCollector>::Write(collector);
    return o;
  }
};

class FinderPool : public Component {
 public:
  std::map<std::string, TargetCollector> TargetList;  // by tag
  int32_t TargetTypeCount = 0;  // the most tags refreshed in one frame

  // The collector of `tag` (marked as asked for), or null on the first request for the tag.
  TargetCollector* FindTargetTag(const std::string& tag);
  // Forgets every collector.
  void ClearTarget();

  void Update() override;
};

}  // namespace dovra
