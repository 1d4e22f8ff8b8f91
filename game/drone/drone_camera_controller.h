#pragma once
// DroneCameraController: the drone's aim. One finger dragged on the full-screen touch panel
// turns the camera rig (heading free, tilt limited to minX..maxX degrees, positive looking
// down); the rig eases toward the aimed rotation and drifts slowly about the vertical. The
// zoom button steps through three fields of view (steps 0, 1, 2, 0, ...).
//
// The rig's rotation is taken relative to its parent (the drone), so a turn of the drone (the
// level's first start turns it toward its aim point) carries the aim with it; under an unrotated
// parent this is the rig's world rotation.
//
// Tilt = tilt - delta.y * rotationSpeed: a finger moving down the screen (y falling) raises the
// tilt, so the aim goes lower (positive tilt looks down); 100 px down lowers the aim by 14 degrees.
//
// Pointer positions are screen pixels (origin bottom-left). Aim and drift use game time, so the
// aim stands still while the game is paused. The component sits on a full-screen raycast target
// of an interface canvas (the touch panel), which routes the pointer events to it.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/tween/tween_handle.h"
#include "engine/ui/pointer_handler.h"

namespace dovra {

class Camera;

class DroneCameraController : public Component, public PointerHandler {
 public:
  Ref<GameObject> cam;              // the camera rig that turns
  Ref<Camera> MainCamera;           // zooms; the scene's main camera when not set
  Ref<Camera> UICameraRender;       // zooms with it
  float rotationSpeed = 0.2f;       // degrees per pixel (0.14 whenever enabled)
  float smoothSpeed = 10.0f;        // per second
  float minX = 20.0f, maxX = 100.0f;  // tilt limits, degrees
  float autoRotateSpeed = 1.0f;     // degrees per second about the vertical
  std::vector<Ref<GameObject>> ZoomGlowButton;  // highlight per zoom step
  std::vector<float> ZoomValue;     // field of view per zoom step, degrees
  float duration = 0.5f;            // seconds per zoom animation
  TweenHandle currentTween;         // zoom of MainCamera
  TweenHandle currentUiTween;       // zoom of UICameraRender
  bool isDragging = false;
  int32_t activePointerId = -1;
  Vec2 lastPointerPosition{0.0f};   // pixels
  float currentXRotation = 0.0f;    // aimed tilt, degrees
  float currentYRotation = 0.0f;    // aimed heading, degrees
  Quat targetRotation{1, 0, 0, 0};
  int32_t Counter = 0;              // active zoom step, 0..2
  int32_t Pre = 0;                  // step whose highlight is on

  static constexpr int kZoomSteps = 3;

  void CameraZoomButton();
  // Makes `step` (clamped to 0..2) the active zoom step, with its highlight, and zooms to it;
  // nothing when it already is (the mouse wheel steps in and out with it).
  void ZoomToStep(int step);
  // Animates both cameras to the field of view of step `index` and plays the "Zoom" cue.
  void StartGameZoomCamera(int index);

  // Pointer events of the touch panel.
  void OnPointerDown(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;

  void OnEnable() override;
  void LateUpdate() override;
};

}  // namespace dovra
