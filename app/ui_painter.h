#pragma once
// Paints the interface with Dear ImGui draw lists: the retained interface of UiSystem (panels,
// pictures with partial fills, texts, sliders, buttons in their pressed and disabled tints),
// with the frame's immediate-mode calls (engine/ui/gui.h) placed among its trees by their
// sorting order (on top of everything by default). Everything is in screen
// pixels; the engine's canvases already scale the layout with the window.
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

class UiPainter {
 public:
  UiPainter(TextureCache& textures, const UiFonts& fonts) : textures_(textures), fonts_(fonts) {}

  // Video pictures shown on interface images: object name -> texture, for this frame.
  std::map<std::string, Texture, std::less<>> surfaces;

  // Paints into `dl` for a screen `height` pixels high (used to turn the engine's bottom-left
  // rectangles into ImGui's top-left ones).
  void Paint(ImDrawList& dl, const std::vector<UiDrawItem>& items, const std::vector<GuiCommand>& gui, float height);

  // The lines `text` takes in a box `wrapWidth` pixels wide at `pixels` size (paragraphs split
  // at line breaks, words moved to the next line when they do not fit).
  static std::vector<std::string> WrapLines(const ImFont& font, float pixels, const std::string& text, float wrapWidth);

 private:
  void PaintImage(ImDrawList& dl, const UiDrawItem& it, ImVec2 a, ImVec2 b);
  void PaintSlider(ImDrawList& dl, const UiDrawItem& it, ImVec2 a, ImVec2 b);
  void PaintText(ImDrawList& dl, const std::string& text, float pixels, Vec4 color, TextAnchor anchor, ImVec2 a, ImVec2 b);
  void PaintGui(ImDrawList& dl, const GuiCommand& c);

  TextureCache& textures_;
  const UiFonts& fonts_;
};

}  // namespace dovra::app
