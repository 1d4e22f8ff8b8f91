#pragma once
// AndroidNotifications: asks the operating system, when the game starts, for the permission to
// post notifications (the game schedules none itself). A refusal changes nothing.
#include "engine/scene/component.h"

namespace dovra {

class AndroidNotifications : public Component {
 public:
  static constexpr const char* kPermission = "android.permission.POST_NOTIFICATIONS";

  void RequestAuthorization();
  void Start() override { RequestAuthorization(); }
};

}  // namespace dovra
