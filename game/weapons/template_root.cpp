/*
 * Reads single root entries from a template's definition without spawning it, falling back to a
 * default when one is missing or malformed.
 */
#include "game/weapons/template_root.h"

#include "engine/runtime/runtime.h"

namespace dovra {

Quat TemplateRotation(const TemplateRef& tmpl) {
  if (!tmpl) return Quat(1.0f, 0.0f, 0.0f, 0.0f);
  const auto& def = *tmpl.def;
  auto it = def.find("rotation");
  // A rotation must be an array of exactly three numbers. Checking first keeps the conversions
  // below from throwing.
  if (it == def.end() || !it->is_array() || it->size() != 3) return Quat(1.0f, 0.0f, 0.0f, 0.0f);
  for (const auto& v : *it)
    if (!v.is_number()) return Quat(1.0f, 0.0f, 0.0f, 0.0f);
  return EulerToQuat(Vec3((*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()));
}

std::string TemplateTag(const TemplateRef& tmpl) {
  if (!tmpl) return "Untagged";
  const auto& def = *tmpl.def;
  auto it = def.find("tag");
  return it != def.end() && it->is_string() ? it->get<std::string>() : std::string("Untagged");
}

}  // namespace dovra
