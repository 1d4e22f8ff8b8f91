/*
 * Steps through a list of camera nodes on a key press, switching a node's camera and audio
 * listener together. Start and Update both go through ShowCamera, which turns the one-based
 * currentcam into a list index.
 */
#include "game/heli/camera_manager.h"

#include "engine/audio/audio_listener.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/game_object.h"

namespace dovra {

void SetCameraNode(GameObject& node, bool on) {
  if (auto* cam = node.GetComponent<Camera>()) cam->SetEnabled(on);
  if (auto* l = node.GetComponent<AudioListener>()) l->SetEnabled(on);
}

void VrCameraManager::EnableCamera(int32_t index) {
  for (size_t i = 0; i < _Camera.size(); ++i)
    if (GameObject* g = _Camera[i].get()) SetCameraNode(*g, static_cast<int32_t>(i) == index);
}

void VrCameraManager::DisableAll() {
  for (auto& c : _Camera)
    if (GameObject* g = c.get()) SetCameraNode(*g, false);
}

void VrCameraManager::ShowCamera(int32_t v) {
  const int32_t index = currentcam != 0 ? v - 1 : v;
  EnableCamera(index);
  lastcamindex = index;
}

void VrCameraManager::Start() {
  currentcam = 1;
  ShowCamera(1);
}

void VrCameraManager::Update() {
  if (Halt || !rt().Get<Input>().GetKeyDown(ChangeCamera)) return;
  const int32_t count = static_cast<int32_t>(_Camera.size());
  if (currentcam < count) ++currentcam;
  ShowCamera(currentcam);
  // Zero makes the next press wrap: with three cameras, currentcam 3 shows index 2 and becomes 0,
  // then the next press raises it to 1 and shows index 0.
  if (currentcam == count) currentcam = 0;
}

}  // namespace dovra
