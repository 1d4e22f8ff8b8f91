#pragma once
// The desktop game's stand-in for a phone's banner ads: every banner and medium rectangle of
// the ad SDKs' stand-ins that is loaded and on screen is drawn as a labelled box ("TEST
// BANNER", "TEST MREC", "TEST BIG BANNER") at its anchor, over the game's interface and under
// a full-screen test ad. A box never covers a control the player presses, nor anything else
// the interface shows (texts, pictures, bars; full-screen backgrounds aside): where a box at
// the top or bottom edge would, the interface lays out without that edge's strip (the
// engine's interface insets), so all of it moves clear; a centred box shrinks until it is
// clear, or is left out. A click on a box is the ad's click.
#include <optional>
#include <string>
#include <vector>

#include <SDL.h>
#include <imgui.h>

#include "engine/ui/rect.h"
#include "sdk/ads/local_ad_views.h"

namespace dovra {
class Runtime;
class UiSystem;
}

namespace dovra::app {

struct UiFonts;

struct BannerBox {
  ads::AdViewOnScreen view;
  Rect rect;          // screen pixels, origin bottom-left
  std::string label;  // "TEST BANNER", "TEST MREC", "TEST BIG BANNER"
};

struct BannerLayout {
  std::vector<BannerBox> boxes;
  float insetTop = 0.0f, insetBottom = 0.0f;  // the interface's free strips, pixels

  // Where the visible views go on a screen `width` x `height` pixels, one dp being
  // min(width / 1280, height / 720) pixels. `controlsAt(top, bottom)` gives the rectangles
  // the boxes must not cover (screen pixels, origin bottom-left) with the interface laid out
  // between strips of those heights; one covering half the screen or more (a panel's
  // background, a full-screen tap area) cannot be kept clear and is not counted.
  template <class ControlsAt>
  static BannerLayout For(int width, int height, const std::vector<ads::AdViewOnScreen>& views, ControlsAt&& controlsAt);

  // The box at a screen point (origin bottom-left), or null.
  const BannerBox* At(Vec2 p) const;
};

// What the boxes must not cover in the interface as it is laid out now: the controls and the
// visible texts, pictures and bars (screen pixels, origin bottom-left).
std::vector<Rect> KeepClear(const UiSystem& ui);

// The box of one visible view at its anchor, before any control is taken into account.
BannerBox PlaceBanner(const ads::AdViewOnScreen& view, int width, int height);
// True when the rectangles share more than an edge.
bool Overlaps(const Rect& a, const Rect& b);

class BannerOverlay {
 public:
  explicit BannerOverlay(Runtime& rt) : rt_(rt) {}

  // Lays out this frame's boxes for a screen `width` x `height` pixels and sets the
  // interface insets that keep the controls clear of them. Call after the frame, before the
  // interface is painted.
  void Update(int width, int height);
  const BannerLayout& layout() const { return layout_; }

  // Paints the boxes (top-left origin, like the rest of the painter).
  void Draw(ImDrawList& dl, const UiFonts& fonts) const;

  // A mouse or finger event: true when a box took it (a press on a box, and everything until
  // its release). A press and release on the same box clicks the ad. `width` and `height` are
  // the window's size in the event's pixels.
  bool Handle(const SDL_Event& e, int width, int height);

 private:
  std::optional<size_t> BoxAt(float x, float y, int width, int height) const;
  void Click(size_t box);

  Runtime& rt_;
  BannerLayout layout_;
  int width_ = 1, height_ = 1;  // the screen the layout is for
  std::optional<std::string> pressed_;  // the unit of the box under a press
};

template <class ControlsAt>
BannerLayout BannerLayout::For(int width, int height, const std::vector<ads::AdViewOnScreen>& views, ControlsAt&& controlsAt) {
  BannerLayout l;
  std::vector<BannerBox> centred;
  for (const ads::AdViewOnScreen& v : views) {
    if (!v.visible()) continue;
    BannerBox b = PlaceBanner(v, width, height);
    (v.anchor == ads::ViewAnchor::Center ? centred : l.boxes).push_back(std::move(b));
  }
  if (l.boxes.empty() && centred.empty()) return l;  // nothing on screen: the interface as it is
  const float area = static_cast<float>(width) * static_cast<float>(height);
  auto controls = [&](float top, float bottom) {
    std::vector<Rect> out;
    for (const Rect& r : controlsAt(top, bottom))
      if (r.width() * r.height() < 0.5f * area) out.push_back(r);
    return out;
  };
  auto covers = [](const Rect& box, const std::vector<Rect>& cs) {
    for (const Rect& c : cs)
      if (Overlaps(box, c)) return true;
    return false;
  };
  // Widen the free strips until no edge box covers a control; the strips only grow, so this
  // ends (the interface's layout moves with each change, hence the new look at the controls).
  for (int pass = 0; pass < 4; ++pass) {
    const std::vector<Rect> cs = controls(l.insetTop, l.insetBottom);
    bool grew = false;
    for (const BannerBox& b : l.boxes) {
      if (!covers(b.rect, cs)) continue;
      const bool top = b.view.anchor == ads::ViewAnchor::TopCenter || b.view.anchor == ads::ViewAnchor::TopLeft ||
                       b.view.anchor == ads::ViewAnchor::TopRight;
      float& inset = top ? l.insetTop : l.insetBottom;
      const float need = top ? static_cast<float>(height) - b.rect.min.y : b.rect.max.y;
      if (need > inset) inset = need, grew = true;
    }
    if (!grew) break;
  }
  const std::vector<Rect> cs = controls(l.insetTop, l.insetBottom);
  for (BannerBox& b : centred) {
    const Vec2 c = b.rect.center(), half = b.rect.size() * 0.5f;
    for (float f = 1.0f; f >= 0.25f; f -= 0.05f) {
      b.rect = Rect{c - half * f, c + half * f};
      if (!covers(b.rect, cs)) {
        l.boxes.push_back(b);
        break;
      }
    }
  }
  return l;
}

}  // namespace dovra::app
