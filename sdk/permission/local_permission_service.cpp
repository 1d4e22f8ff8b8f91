/*
 * Answers permission checks from a configured table and reports each check and request to the
 * observer.
 */
#include <stdexcept>

#include "sdk/permission/permission_service.h"

namespace dovra::permission {

void LocalPermissionService::Configure(const Json& permissions) {
  if (!permissions.is_object()) throw std::invalid_argument("device.permissions expects an object");
  for (auto it = permissions.begin(); it != permissions.end(); ++it) {
    if (!it->is_boolean()) throw std::invalid_argument("device.permissions." + it.key() + " expects true or false");
    // Entries are merged into the table, so a name left out of this call keeps its earlier
    // setting.
    granted_[it.key()] = it->get<bool>();
  }
}

bool LocalPermissionService::IsGranted(const std::string& name) {
  observer_("check", name);
  auto it = granted_.find(name);
  return it != granted_.end() && it->second;
}

void LocalPermissionService::Request(const std::string& name) {
  // Leaves granted_ alone, so a check after the request gives the same answer as before it.
  ++requests_;
  observer_("request", name);
}

}  // namespace dovra::permission
