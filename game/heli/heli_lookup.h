#pragma once
// Scene look-ups of the helicopter package: the first object with a tag or a name.
#include <string>

namespace dovra {

class GameObject;
class Runtime;

// The first active object carrying `tag`, depth-first in hierarchy order; null when none.
GameObject* FindHeliObjectWithTag(Runtime& rt, const std::string& tag);
// The first object named `name` (active or not), depth-first in hierarchy order; null when none.
GameObject* FindHeliObjectByName(Runtime& rt, const std::string& name);

}  // namespace dovra
