#pragma once
// The retained interface: layout of RectTransforms into screen rectangles, pointer routing to
// handlers (pointer_handler.h) and the draw list the desktop renderer paints. A runtime module:
// rt.Get<UiSystem>(); every RectTransform makes sure it exists.
//
// In FramePhase::Input it sends the frame's pointer events (Input::pointerEvents) through the
// interface, in the order they came, with hit tests against the tree as it stands then.
//
// Order: interface trees by Canvas sortingOrder (higher on top), then hierarchy order; inside a
// tree depth first, parents under their children and later siblings on top. A nested Canvas
// with overrideSorting makes its subtree a tree of its own, after the others of its sorting
// order. Only active objects take part; a tree whose top Canvas component is disabled is not
// drawn. Rectangles are screen pixels, origin bottom-left.
#include <map>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/input/pointer_event.h"
#include "engine/scene/ref.h"
#include "engine/ui/image.h"
#include "engine/ui/rect.h"
#include "engine/ui/text.h"

namespace dovra {

class Runtime;
class GameObject;
class Screen;
class Input;

// One thing to paint, in paint order.
struct UiDrawItem {
  enum Kind { Image, Slider, Text } kind = Image;
  const GameObject* object = nullptr;
  int sortingOrder = 0;      // of the interface tree it is painted in
  Rect rect;                 // screen pixels, origin bottom-left
  Vec4 color{1, 1, 1, 1};    // rgba 0..1; an image's colour already carries its button's tint
  // Images:
  std::string sprite;        // content path, empty for a plain rectangle
  float fillAmount = 1.0f;   // 0..1
  FillMethod fillMethod = FillMethod::Horizontal;
  // Sliders:
  float normalizedValue = 0.0f;  // 0..1, the filled part from the left
  // Texts:
  std::string text;
  float fontSize = 0.0f;     // screen pixels
  TextAnchor alignment = TextAnchor::MiddleCenter;
};

class UiSystem {
 public:
  explicit UiSystem(Runtime& rt);
  ~UiSystem();
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  // The object's rectangle on the screen (for an object without a RectTransform, the
  // rectangle its children lay out in; the whole screen outside any interface tree). Works
  // for inactive objects too.
  Rect ScreenRect(const GameObject& obj) const;
  // Screen pixels per reference pixel at the object (its canvas's factor times the scales of
  // its ancestors; x and y).
  Vec2 ScaleAt(const GameObject& obj) const;

  // The rectangles of the active objects that take presses (an enabled pointer handler:
  // buttons, sliders, event triggers), in paint order.
  std::vector<Rect> ControlRects() const;

  // The topmost active raycast target under a screen point, or null.
  GameObject* RaycastAt(Vec2 position) const;
  // The object a press at that point would go to (see pointer_handler.h), or null.
  GameObject* ReceiverAt(Vec2 position) const;
  // The object holding a pointer that is down, or null.
  GameObject* PressedBy(int pointerId) const;

  // Everything to paint this frame, in paint order.
  std::vector<UiDrawItem> DrawList() const;

  // Sends one pointer event through the interface. The Input phase does this for the frame's
  // events; front ends and tests need not.
  void Dispatch(const PointerEvent& e);

 private:
  struct Node {
    GameObject* obj;
    Rect rect;
    Vec2 scale;    // screen pixels per reference pixel for its children
    bool hasRect;  // has a RectTransform (drawn and hit)
    int order;     // sorting order of its interface tree
    bool hidden;   // its interface tree's Canvas is disabled: laid out and hit, not drawn
  };
  template <class Fn>
  void Walk(Fn&& fn) const;
  Rect FullScreen() const;
  float DefaultScale() const;

  Runtime& rt_;
  Screen& screen_;
  Input& input_;
  int hook_ = 0;
  std::map<int, Ref<GameObject>> presses_;
};

}  // namespace dovra
