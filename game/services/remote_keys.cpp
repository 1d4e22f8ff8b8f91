/*
 * Reads single remote values by key, asking the cloud service on every call, so results follow
 * whatever it holds then.
 */
#include "game/services/remote_keys.h"

#include "sdk/service_hub.h"

namespace dovra {

bool RemoteBool(Runtime& rt, const std::string& key) { return rt.Get<ServiceHub>().cloud().GetBool(key); }
double RemoteDouble(Runtime& rt, const std::string& key) { return rt.Get<ServiceHub>().cloud().GetDouble(key); }
std::string RemoteString(Runtime& rt, const std::string& key) {
  return rt.Get<ServiceHub>().cloud().GetString(key);
}

}  // namespace dovra
