/*
 * Keeps one TargetCollector per tag. The first lookup of a tag creates its entry but returns null;
 * later ones return it and mark it active, and Update refreshes only marked entries, then clears
 * the mark.
 */
#include "game/weapons/finder_pool.h"

namespace dovra {

TargetCollector* FinderPool::FindTargetTag(const std::string& tag) {
  auto it = TargetList.find(tag);
  if (it != TargetList.end()) {
    it->second.IsActive = true;
    return &it->second;
  }
  TargetCollector fresh;
  fresh.SetTarget(rt(), tag);
  TargetList.emplace(tag, std::move(fresh));
  return nullptr;
}

void FinderPool::ClearTarget() { TargetList = {}; }

void FinderPool::Update() {
  int32_t refreshed = 0;
  for (auto& [tag, collector] : TargetList) {
    if (!collector.IsActive) continue;
    collector.SetTarget(rt(), tag);
    collector.IsActive = false;
    ++refreshed;
  }
  if (refreshed > TargetTypeCount) TargetTypeCount = refreshed;
}

}  // namespace dovra
