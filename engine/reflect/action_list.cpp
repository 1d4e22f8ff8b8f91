#include "engine/reflect/action_list.h"

#include "engine/scene/game_object.h"

namespace dovra {

void ActionList::Invoke() const {
  // Copy: an action may change the list's owner.
  const std::vector<Action> copy = actions;
  for (const Action& a : copy) {
    GameObject* obj = a.target.get();
    if (!obj) continue;
    if (!a.type) {
      obj->SetActive(a.arg.get<bool>());
      continue;
    }
    for (auto& c : obj->components()) {
      if (a.type->isA(c.get())) {
        a.op->call(*c, a.arg);
        break;
      }
    }
  }
}

}  // namespace dovra
