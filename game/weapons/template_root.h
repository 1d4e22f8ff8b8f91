#pragma once
// What a weapon reads from the templates it spawns (spawning itself is in pooled_spawn.h).
#include <string>

#include "engine/assets/assets.h"
#include "engine/core/math.h"

namespace dovra {

class GameObject;
class Runtime;

// The rotation written in the template's root ("rotation", Euler degrees), identity without.
Quat TemplateRotation(const TemplateRef& tmpl);
// The tag of the template's root object ("Untagged" without one).
std::string TemplateTag(const TemplateRef& tmpl);

}  // namespace dovra
