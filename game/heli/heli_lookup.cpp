/*
 * Walks the scene from each root object, parent before children, and stops at the first match.
 */
#include "game/heli/heli_lookup.h"

#include "engine/runtime/runtime.h"
#include "engine/scene/game_object.h"

namespace dovra {

namespace {
template <class P>
GameObject* First(GameObject& g, const P& pred, bool activeOnly) {
  // Returning here skips the whole subtree: with activeOnly set, nothing below an inactive object
  // is visited, as its children are inactive in the hierarchy too.
  if (g.destroyed() || (activeOnly && !g.activeInHierarchy())) return nullptr;
  if (pred(g)) return &g;
  for (Transform* c : g.transform().children())
    if (GameObject* f = First(c->gameObject(), pred, activeOnly)) return f;
  return nullptr;
}
}  // namespace

GameObject* FindHeliObjectWithTag(Runtime& rt, const std::string& tag) {
  for (GameObject* r : rt.Roots())
    if (GameObject* f = First(*r, [&](const GameObject& g) { return g.tag == tag; }, true)) return f;
  return nullptr;
}

GameObject* FindHeliObjectByName(Runtime& rt, const std::string& name) {
  for (GameObject* r : rt.Roots())
    if (GameObject* f = First(*r, [&](const GameObject& g) { return g.name == name; }, false)) return f;
  return nullptr;
}

}  // namespace dovra
