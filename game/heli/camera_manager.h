#pragma once
// VrCameraManager: the camera switcher. `_Camera` lists nodes that each carry a camera and an
// audio listener; exactly one of them is on. ChangeCamera moves to the next one (with three
// cameras the shown index cycles 0, 1, 2, 0, ...) unless switching is halted (Halt, set while
// the missile sensor's view is in use).
#include <cstdint>
#include <vector>

#include "engine/input/key_code.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace dovra {

class VrCameraManager : public Component {
 public:
  std::vector<Ref<GameObject>> _Camera;
  KeyCode ChangeCamera = KeyCode::PageUp;
  int32_t currentcam = 1;
  int32_t lastcamindex = 0;
  bool Halt = false;

  // Shows camera `v`: index v − 1 while currentcam is not 0, else v.
  void ShowCamera(int32_t v);
  // Turns on the camera and listener of the node at `index` and off those of every other node.
  void EnableCamera(int32_t index);
  // Turns off the camera and listener of every node.
  void DisableAll();

  void Start() override;
  void Update() override;
};

// Turns the camera and audio listener of a camera node on or off.
void SetCameraNode(GameObject& node, bool on);

}  // namespace dovra
