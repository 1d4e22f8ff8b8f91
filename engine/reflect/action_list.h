#pragma once
// Scene-configured actions: a list of (target object, "Type.Method", argument) run in order, as
// a button's onClick or a level's start event. "GameObject.SetActive" with a bool is built in.
#include <string>
#include <vector>

#include "engine/reflect/type_info.h"
#include "engine/scene/ref.h"

namespace dovra {

class GameObject;

struct Action {
  Ref<GameObject> target;
  const TypeInfo* type = nullptr;  // null for the built-in GameObject.SetActive
  const OpInfo* op = nullptr;
  Json arg;
  std::string call;  // "Type.Method", for messages and dumps
};

struct ActionList {
  std::vector<Action> actions;
  // Runs every action whose target still exists, on the target's first component of the type.
  void Invoke() const;
  bool empty() const { return actions.empty(); }
};

}  // namespace dovra
