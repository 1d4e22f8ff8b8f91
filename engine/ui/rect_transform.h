#pragma once
// The layout of an interface object: where its rectangle sits inside its parent's rectangle.
//
// The anchors are fractions (0..1) of the parent rectangle: the corner anchorMin*parent size
// from the parent's bottom-left corner and the corner anchorMax*parent size. offsetMin moves
// the rectangle's bottom-left corner away from the first, offsetMax its top-right corner away
// from the second, both in reference pixels (the 1280x720 canvas; the canvas scales them to the
// screen). Equal anchors give a fixed-size rectangle placed relative to one point of the
// parent; anchors (0,0)..(1,1) with zero offsets fill the parent.
//
// The transform's localScale (x, y) scales the rectangle about its pivot (a fraction of its own
// size) and scales its children with it, so scale animations ("punches") grow what is drawn
// and hit. The transform's position and rotation play no part in the layout.
//
// Only objects with a RectTransform are drawn and hit by the pointer; an object without one in
// an interface tree passes its parent's rectangle on to its children. Screen rectangles come
// from UiSystem::ScreenRect.
#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace dovra {

class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 offsetMin{-50.0f, -50.0f};  // reference pixels
  Vec2 offsetMax{50.0f, 50.0f};    // reference pixels
  Vec2 pivot{0.5f, 0.5f};

  // Size beyond the anchors' span (offsetMax - offsetMin), reference pixels.
  Vec2 sizeDelta() const { return offsetMax - offsetMin; }
  // Keeps the pivot point where it is.
  void SetSizeDelta(Vec2 size);
  // The pivot's position relative to the anchors' pivot-weighted point, reference pixels.
  Vec2 anchoredPosition() const { return offsetMin + sizeDelta() * pivot; }
  // Moves the rectangle without changing its size.
  void SetAnchoredPosition(Vec2 position);

  // Makes sure the interface system exists once an interface object does.
  void Awake() override;
};

}  // namespace dovra
