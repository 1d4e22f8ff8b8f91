#pragma once
// AutoDirection: turns its object smoothly towards `target` on the chosen axes (by default only
// about the vertical, so the object stays upright): each frame a spherical step of
// `rotationSpeed` x frame time from the current rotation towards one that takes the look-at
// angle on each flagged axis and keeps the current angle on the others. Does nothing without a
// target or when the target is closer than about 3 cm.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace dovra {

class AutoDirection : public Component {
 public:
  Ref<GameObject> target;
  float rotationSpeed = 5.0f;
  bool rotateX = false, rotateY = true, rotateZ = false;

  void Update() override;
};

}  // namespace dovra
