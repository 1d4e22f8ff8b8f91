#pragma once
// Paints the interface with Dear ImGui draw lists: the retained interface of UiSystem (panels,
// pictures with partial fills, nine-slice skins (texture_cache.h), texts, sliders, buttons in
// their pressed and disabled tints),
// with the frame's immediate-mode calls (engine/ui/gui.h) placed among its trees by their
// sorting order (on top of everything by default). Everything is in screen
// pixels; the engine's canvases already scale the layout with the window. Pictures drawn by
// immediate-mode calls (the crosshair, target marks) are sized for a 1280x720 screen and scale
// about their centre with the window as the layout does.
//
// Nothing is blended for what would not show: items whose colour rounds to no alpha, items
// outside the screen, and everything under a full-screen opaque plain panel. A full-screen
// translucent plain panel (a view filter, a dimming cover) over nothing but plain colours and
// text is not drawn as a layer: its tint goes to the world renderer (worldTint) and into the
// colours of the items under it, which gives the same picture without blending the whole
// screen once more.
#include <array>
#include <map>
#include <string>
#include <vector>

#include <imgui.h>

#include "app/texture_cache.h"
#include "engine/ui/gui.h"
#include "engine/ui/ui_system.h"

namespace dovra::app {

// DejaVu Sans baked at a few sizes; text is drawn from the nearest larger one.
struct UiFonts {
  std::vector<ImFont*> sizes;  // ascending FontSize
  ImFont* overlay = nullptr;   // the developer overlay's font
  // Adds the fonts to ImGui's atlas (before the renderer builds it). Falls back to ImGui's
  // own font, with a warning, when the file is missing. Returns false then.
  bool Load(const std::string& ttfPath);
  ImFont* For(float pixels) const;
};

// One piece of a nine-slice picture: where it goes on the screen and which part of the
// picture it shows.
struct SlicePiece {
  ImVec2 a, b;      // screen rectangle, top-left and bottom-right
  ImVec2 uvA, uvB;  // picture coordinates, 0..1
};

// The nine pieces of a `width` x `height` picture whose corners are `border` pixels, stretched
// over [a, b] with corners `edge` screen pixels big (shrunk to fit a small rectangle; the
// picture's corners shrink with them). Row by row from the top-left.
std::array<SlicePiece, 9> NineSlice(ImVec2 a, ImVec2 b, float edge, float border, int width, int height);

// Screen pixels per reference pixel of a 1280x720 layout on a screen of that size: the smaller
// of the two ratios, so that what is sized by it fits both ways.
float UiScale(float screenWidth, float screenHeight);

class UiPainter {
 public:
  UiPainter(TextureCache& textures, const UiFonts& fonts) : textures_(textures), fonts_(fonts) {}

  // Video pictures shown on interface images: object name -> texture, for this frame.
  std::map<std::string, Texture, std::less<>> surfaces;

  // Paints into `dl` for a screen `height` pixels high (used to turn the engine's bottom-left
  // rectangles into ImGui's top-left ones).
  void Paint(ImDrawList& dl, const std::vector<UiDrawItem>& items, const std::vector<GuiCommand>& gui, float width,
             float height);

  // What the last Paint folded into the world: its colour is laid over every world pixel with
  // this alpha (zero: nothing folded).
  Vec4 worldTint() const { return worldTint_; }

  // The lines `text` takes in a box `wrapWidth` pixels wide at `pixels` size (paragraphs split
  // at line breaks, words moved to the next line when they do not fit).
  static std::vector<std::string> WrapLines(const ImFont& font, float pixels, const std::string& text, float wrapWidth);

 private:
  void PaintImage(ImDrawList& dl, const UiDrawItem& it, ImVec2 a, ImVec2 b);
  void PaintSlider(ImDrawList& dl, const UiDrawItem& it, ImVec2 a, ImVec2 b);
  void PaintText(ImDrawList& dl, const std::string& text, float pixels, Vec4 color, TextAnchor anchor, ImVec2 a, ImVec2 b);
  void PaintGui(ImDrawList& dl, const GuiCommand& c);
  ImU32 Color(Vec4 c) const;
  // A picture over [a, b] (nine-slice when it has a border), with the fill already applied to
  // the rectangle and `ua`..`ub` its part of the picture for a plain stretch.
  void PaintPicture(ImDrawList& dl, const Texture& t, ImVec2 a, ImVec2 b, ImVec2 ua, ImVec2 ub, ImU32 col);

  // A colour change c -> c * keep + add, the same on every channel: what the folded panels
  // above an item do to whatever is drawn under them.
  struct Tint {
    float keep = 1.0f;
    Vec3 add{0.0f};
    // The tint for what lies under a panel of colour `panel` that is itself under this tint.
    Tint Under(Vec4 panel) const;
  };
  Tint tint_;  // for the item being painted
  Vec4 worldTint_{0.0f};
  TextureCache& textures_;
  const UiFonts& fonts_;
  float scale_ = 1.0f;  // UiScale of this frame's screen
};

}  // namespace dovra::app
