/*
 * Walks the scene's object trees depth first and gathers weak matches by tag, parents before their
 * children.
 */
#include "game/weapons/target_collector.h"

#include "engine/runtime/runtime.h"

namespace dovra {

namespace {
void Collect(GameObject& obj, const std::string& tag, std::vector<Ref<GameObject>>& out) {
  // An inactive or destroyed object ends the descent here, so its children are not visited either.
  if (!obj.activeInHierarchy() || obj.destroyed()) return;
  if (obj.tag == tag) out.emplace_back(&obj);
  for (Transform* c : obj.transform().children()) Collect(c->gameObject(), tag, out);
}
}  // namespace

std::vector<Ref<GameObject>> FindGameObjectsWithTag(Runtime& rt, const std::string& tag) {
  std::vector<Ref<GameObject>> out;
  for (GameObject* root : rt.Roots()) Collect(*root, tag, out);
  return out;
}

void TargetCollector::SetTarget(Runtime& rt, const std::string& tag) { Targets = FindGameObjectsWithTag(rt, tag); }

}  // namespace dovra
