#pragma once
// Pointer events of the interface, for components that want them. A component implements the
// interface next to its base:
//
//   class DroneCameraController : public Component, public PointerHandler {
//     void OnPointerDown(const PointerEventData& e) override;
//     void OnDrag(const PointerEventData& e) override;
//     void OnPointerUp(const PointerEventData& e) override;
//   };
//
// Routing (UiSystem, in FramePhase::Input): a pointer down goes to the topmost active raycast
// target under it (an Image with raycastTarget, a Button or a Slider), then up the hierarchy
// from there to the first object with an enabled pointer handler (a Button, a Slider, an
// EventTrigger or a game component like the one above); every enabled handler of that object
// receives it. That object keeps the pointer: its drags and its up go to it wherever the
// pointer is, and it gets OnPointerClick after the up when the up lands on it again. A press
// on a raycast target with no handler above it is taken by nobody (it does not reach what lies
// underneath). Handlers that are disabled or inactive when an event comes do not receive it.
#include "engine/core/math.h"

namespace dovra {

class GameObject;

struct PointerEventData {
  int pointerId = 0;          // 0 is the mouse, others are fingers
  Vec2 position{0.0f};        // pixels, origin bottom-left
  Vec2 delta{0.0f};           // pixels moved since this pointer's previous event
  Vec2 pressPosition{0.0f};   // pixels, where the pointer went down
  GameObject* pointerPress = nullptr;  // the object that took the press
};

class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual void OnPointerDown(const PointerEventData&) {}
  virtual void OnDrag(const PointerEventData&) {}
  virtual void OnPointerUp(const PointerEventData&) {}
  virtual void OnPointerClick(const PointerEventData&) {}
};

}  // namespace dovra
