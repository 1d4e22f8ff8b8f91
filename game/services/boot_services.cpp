#include "game/services/boot_services.h"

#include "engine/runtime/runtime.h"

namespace dovra {

std::vector<GameObject*> CreateBootServices(Runtime& rt) {
  Json services = Json::array();
  for (const Json& o : rt.assets().Json(kFirstScenePath)->value("objects", Json::array()))
    if (o.value("tag", "") == "Services") services.push_back(o);
  if (services.empty()) return {};
  return rt.InstantiateDefs(services, kFirstScenePath);
}

}  // namespace dovra
