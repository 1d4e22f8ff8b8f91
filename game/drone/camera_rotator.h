#pragma once
// CameraRotator: turns a camera pivot by one-finger drags without tilt limits, drifting about
// the vertical; its slider sets the camera's field of view.
#include <cstdint>

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/pointer_handler.h"

namespace dovra {

class Camera;
class Slider;
class Text;

class CameraRotator : public Component, public PointerHandler {
 public:
  Ref<GameObject> cameraPivot;
  Ref<Camera> Camera_;              // file name "Camera"
  Ref<Slider> slider;
  Ref<Text> SensitivityText;
  float rotationSpeed = 0.2f;       // degrees per pixel (0.14 once started)
  float autoRotateSpeed = 20.0f;    // degrees per second
  float smoothSpeed = 10.0f;        // per second
  int32_t activePointerId = -1;
  bool isDragging = false;
  float currentXRotation = 0.0f, currentYRotation = 0.0f;  // degrees
  Quat targetRotation{1, 0, 0, 0};

  void SetAutoRotateSpeed(float speed) { autoRotateSpeed = speed; }
  // Bound to the slider: the camera's field of view = the slider's value.
  void Sensitivity();

  void OnPointerDown(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;

  void Start() override;
  void LateUpdate() override;
};

}  // namespace dovra
