/*
 * Requests the notification permission through the service hub's permission service, unless it is
 * already granted. The request's outcome is not read here.
 */
#include "game/services/android_notifications.h"

#include "engine/runtime/runtime.h"
#include "sdk/service_hub.h"

namespace dovra {

void AndroidNotifications::RequestAuthorization() {
  permission::PermissionService& os = rt().Get<ServiceHub>().permissions();
  if (os.IsGranted(kPermission)) {
    rt().log().Info("[AndroidNotifications] POST_NOTIFICATIONS permission already granted");
    return;
  }
  os.Request(kPermission);
}

}  // namespace dovra
