#pragma once
// The immediate-mode GUI: what components draw from OnGUI (heads-up labels, target markers,
// debug boxes and buttons). A runtime module: rt.Get<Gui>().
//
// Coordinates: GuiRect is in screen pixels from the TOP-LEFT corner, y growing downwards, as
// immediate-mode GUIs have it (the rest of the engine uses bottom-left; see ToGui). A point at
// screen y (bottom-left) is at GUI y = screen height - y.
//
// Each frame the record of calls is cleared in FramePhase::Gui, just before the OnGUI steps
// run, and `labelFontSize`, `color` and `sortingOrder` return to their defaults; the desktop
// renderer paints `commands()` after the frame, in call order, among the retained interface's
// trees: a command lies over every tree whose Canvas sorting order is at most its own
// `sortingOrder` and under the others. By default (kOverlaySortingOrder) that is over the whole
// interface; heads-up marks that belong with the in-level display (a weapon's crosshair) draw
// at kHudSortingOrder, so that panels sorted above the display (pause, end panels, the loading
// cover) hide them. Calls made outside OnGUI are lost at the next clear.
#include <climits>
#include <map>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/math.h"

namespace dovra {

class Runtime;
class Screen;
class Input;

struct GuiRect {
  float x = 0, y = 0;           // top-left corner, pixels from the screen's top-left
  float width = 0, height = 0;  // pixels
  // `p` in GUI coordinates; edges count as inside.
  bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
  bool operator==(const GuiRect&) const = default;
};

struct GuiCommand {
  enum Kind { Label, Box, Button, Texture } kind = Label;
  GuiRect rect;
  std::string text;        // Label, Box, Button
  std::string texture;     // Texture: picture path under content/
  int fontSize = 0;        // pixels
  Vec4 color{1, 1, 1, 1};  // text colour of a Label; tint of the others
  bool pressed = false;    // Button: a pointer that went down on it is on it now
  int sortingOrder = INT_MAX;  // painted over interface trees sorted at most this
};

class Gui {
 public:
  static constexpr int kDefaultFontSize = 14;  // pixels
  static constexpr int kOverlaySortingOrder = INT_MAX;  // over the whole interface
  static constexpr int kHudSortingOrder = 0;            // with the in-level display's canvas

  explicit Gui(Runtime& rt);
  ~Gui();
  Gui(const Gui&) = delete;
  Gui& operator=(const Gui&) = delete;

  int labelFontSize = kDefaultFontSize;  // font size of labels, boxes and buttons without one
  Vec4 color{1, 1, 1, 1};                // tint multiplied into everything drawn after it is set
  int sortingOrder = kOverlaySortingOrder;  // where what is drawn after it is set lies (see above)

  void Label(const GuiRect& r, const std::string& text);
  void Label(const GuiRect& r, const std::string& text, int fontSize, Vec4 textColor = {1, 1, 1, 1});
  void Box(const GuiRect& r, const std::string& text = "");
  // True when a pointer that went down inside the rectangle was released inside it this frame.
  bool Button(const GuiRect& r, const std::string& text);
  // Stretches the picture over the rectangle.
  void DrawTexture(const GuiRect& r, const std::string& texture, Vec4 tint = {1, 1, 1, 1});

  // The size in pixels of a picture under content/ (PNG or JPEG), for drawing it unscaled;
  // (0, 0), with one error line per picture, when it cannot be read. Cached.
  glm::ivec2 TextureSize(const std::string& texture);

  // A screen point (pixels, origin bottom-left) in GUI coordinates.
  Vec2 ToGui(Vec2 screenPoint) const;

  // This frame's calls, in order.
  const std::vector<GuiCommand>& commands() const { return commands_; }

 private:
  void Clear();

  Runtime& rt_;
  Screen& screen_;
  Input& input_;
  int hook_ = 0;
  std::vector<GuiCommand> commands_;
  std::map<std::string, glm::ivec2> sizes_;
};

}  // namespace dovra
