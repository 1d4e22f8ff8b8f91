/*
 * Sends chain objects from this one toward targets that the FinderPool lists by tag. Start and
 * OnEnable both lead to Spread, and `actived` leaves the first spread to Start, since the first
 * enable comes before it. Each link that has a DamageBase is given this object's TargetTag, so the
 * tags carry on down the chain.
 */
#include "game/weapons/chain_damage.h"

#include <glm/geometric.hpp>

#include "engine/runtime/runtime.h"
#include "game/weapons/finder_pool.h"
#include "game/weapons/pooled_spawn.h"
#include "game/weapons/weapon_system.h"

namespace dovra {

void ChainDamage::Start() {
  DamageBase::Start();
  Spread();
  actived = true;
}

void ChainDamage::OnEnable() {
  DamageBase::OnEnable();
  if (actived) Spread();
}

int32_t ChainDamage::Spread() {
  Runtime& r = rt();
  int32_t count = 0;
  FinderPool* finder = WeaponSystem::Finder(r);
  if (!finder) return 0;
  const Vec3 position = transform().position();
  const Vec3 forward = transform().forward();
  for (const std::string& tag : TargetTag) {
    TargetCollector* collector = finder->FindTargetTag(tag);
    if (!collector) continue;
    // Spawning may change the collector's list; walk a copy.
    const std::vector<Ref<GameObject>> targets = collector->Targets;
    for (const Ref<GameObject>& entry : targets) {
      GameObject* target = entry.get();
      if (!target || !ChainObject || count > NumberChain) continue;
      const Vec3 to = target->transform().position() - position;
      const float d = glm::length(to);
      // The d <= 0 test comes before the division, so a target at this very position never
      // produces an invalid direction.
      if (d >= static_cast<float>(Distance) || d <= 0.0f || glm::dot(to / d, forward) < Direction) continue;
      GameObject* link = SpawnPooledOrCreate(r, ChainObject, position, LookRotation(to / d));
      if (!link) continue;
      if (DamageBase* db = link->GetComponent<DamageBase>()) db->TargetTag = TargetTag;
      ++count;
    }
  }
  return count;
}

}  // namespace dovra
