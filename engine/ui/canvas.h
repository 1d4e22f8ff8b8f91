#pragma once
// The root of an interface tree: it covers the whole screen and scales its reference-pixel
// layout to the screen ("scale with screen size"): the scale factor is
// 2^lerp(log2(screen width / reference width), log2(screen height / reference height), match),
// so 1 at 1280x720, 2 at 2560x1440.
//
// Interface trees are drawn and hit in order of `sortingOrder` (higher on top), then in the
// order of the hierarchy, depth first; within a tree later objects are on top. A Canvas below
// another Canvas lays out like a plain RectTransform; with `overrideSorting` its subtree leaves
// the tree it sits in and is drawn and hit as a tree of its own at its `sortingOrder` (a panel
// that must cover what other trees draw, wherever it sits in the hierarchy). A RectTransform
// with no Canvas above it acts as if under a default Canvas (sorting order 0). Immediate-mode
// drawing (engine/ui/gui.h) takes its place among the trees by its own sorting order.
#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace dovra {

class Canvas : public Component {
 public:
  Vec2 referenceResolution{1280.0f, 720.0f};  // pixels
  float match = 0.5f;                         // 0 follows the width, 1 the height
  int sortingOrder = 0;
  bool overrideSorting = false;  // below another Canvas: sort by our own sortingOrder

  // The factor from reference pixels to screen pixels for a screen of that size.
  float ScaleFactor(float screenWidth, float screenHeight) const;
  static float ScaleFactor(Vec2 reference, float match, float screenWidth, float screenHeight);
};

}  // namespace dovra
