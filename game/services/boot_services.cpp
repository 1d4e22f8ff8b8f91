/*
 * Picks the objects tagged "Services" out of the first scene's top-level list and instantiates
 * them in file order. A scene without an objects array, or without such a tag, gives an empty
 * result.
 */
#include "game/services/boot_services.h"

#include "engine/io/json_input.h"
#include "engine/runtime/runtime.h"

namespace dovra {

std::vector<GameObject*> CreateBootServices(Runtime& rt) {
  Json services = Json::array();
  const auto scene = rt.assets().Json(kFirstScenePath);
  const Json& objects = MemberOrNull(*scene, "objects");
  if (!objects.is_array()) return {};
  for (const Json& o : objects)
    if (MemberOrNull(o, "tag") == "Services") services.push_back(o);
  if (services.empty()) return {};
  return rt.InstantiateDefs(services, kFirstScenePath);
}

}  // namespace dovra
