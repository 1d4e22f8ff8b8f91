#pragma once
// CameraTouchMove: pans a camera target over the ground by one-finger drags, inside the
// rectangle minBoundary..maxBoundary (x and z), and turns it slowly about the vertical.
#include <cstdint>

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/tween/tween_handle.h"
#include "engine/ui/pointer_handler.h"

namespace dovra {

class Slider;
class Text;

class CameraTouchMove : public Component, public PointerHandler {
 public:
  Ref<GameObject> cameraTarget;
  Ref<GameObject> boundaryTarget;   // created as "BoundaryTarget" at start when not set
  Ref<Slider> slider;
  Ref<Text> SenstivityText;
  Vec3 minBoundary{-50.0f, 0.0f, -50.0f};  // world units; only x and z bound the target
  Vec3 maxBoundary{50.0f, 0.0f, 50.0f};
  float moveSpeed = 0.01f;          // world units per pixel (0.5 once started)
  float autoRotateSpeed = 20.0f;    // degrees per second
  float smoothSpeed = 10.0f;        // per second
  int32_t activePointerId = -1;
  int32_t panelTouchCount = 0;
  bool isDragging = false;
  Vec2 lastPointerPosition{0.0f};
  Vec3 targetPosition{0.0f};
  TweenHandle rotateTween;

  void SetAutoRotateSpeed(float speed) { autoRotateSpeed = speed; }
  // Bound to the slider: moveSpeed = the slider's value.
  void Sensitivity();

  void OnPointerDown(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;

  void Start() override;
  void LateUpdate() override;
};

}  // namespace dovra
