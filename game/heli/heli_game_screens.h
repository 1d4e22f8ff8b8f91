#pragma once
// The demonstration scene's screens.
//
// VrGameManager: the frame-time box. deltatime follows the unscaled frame time (10 % per
// frame); the box at (150, 0), 200 × 32 pixels, reads "{0:0.0} ms ({1:0.} fps)"; below it one
// button per quality level of the engine switches to that level (expensive changes applied).
// VrReloadScene: the game-over watcher. Once the object tagged "Player" at start is inactive
// (or gone), the camera switcher goes back to its first camera, ReloadText reads
// "GameOver Press R to Reload Scene" and holding R loads "ZidoziVO" again. LoadDemoScene()
// loads it at once: a menu button (a watcher with no player does nothing else) opens the demo.
// VrStingerCamUiController: the lock display. For each launcher in order: in stinger mode the
// cross-hair and the label show, the label reading "TragetLocked" once locked; otherwise both
// hide and the label is cleared. The last launcher decides.
#include <cstdint>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace dovra {

class Text;
class VrCameraManager;
class VrMissileLauncher;

class VrGameManager : public Component {
 public:
  static constexpr float kBoxX = 150.0f, kBoxWidth = 200.0f, kBoxHeight = 32.0f, kButtonHeight = 28.0f;

  int32_t targetframerate = 30;  // not read
  int32_t i = 0;                 // not read
  float deltatime = 0.0f;        // smoothed frame time, seconds

  // The box's text for the current deltatime.
  std::string FrameTimeText() const;

  void Update() override;
  void OnGUI() override;
};

class VrReloadScene : public Component {
 public:
  static constexpr const char* kSceneName = "ZidoziVO";

  Ref<GameObject> Player;
  Ref<Text> ReloadText;
  Ref<VrCameraManager> cam_manager;

  void LoadDemoScene();

  void Start() override;
  void Update() override;

 private:
  bool loading_ = false;
};

class VrStingerCamUiController : public Component {
 public:
  std::vector<Ref<VrMissileLauncher>> missilelauncher;
  Ref<GameObject> CrossHair;
  Ref<Text> Locked;

  void Update() override;
};

}  // namespace dovra
