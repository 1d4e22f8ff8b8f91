#pragma once
// The screen the game draws on: its size in pixels and its pixel density. The front end sets
// them (the desktop window on every resize, the scenario runner from its `screen` key); the
// game and the interface read them. A runtime module: rt.Get<Screen>().
//
// Screen positions everywhere in the engine are pixels with the origin at the bottom-left
// corner, x to the right and y up, except the immediate-mode GUI (engine/ui/gui.h), whose
// rectangles start at the top-left corner.
namespace dovra {

class Runtime;

class Screen {
 public:
  static constexpr int kDefaultWidth = 1280;
  static constexpr int kDefaultHeight = 720;
  static constexpr float kDefaultDpi = 160.0f;

  explicit Screen(Runtime&) {}

  int width() const { return width_; }    // pixels
  int height() const { return height_; }  // pixels
  // Sizes below one pixel are raised to one.
  void SetSize(int width, int height);

  float dpi() const { return dpi_; }  // dots per inch
  // A non-positive or non-finite density keeps the current one.
  void SetDpi(float dpi);

  // Strips at the top and bottom edges (pixels) that the interface leaves free: it lays out
  // in the screen less these, as in a phone's safe area. The desktop game keeps the edge of a
  // banner ad free when the ad would cover a control. Each is clamped to 0 .. the height, and
  // together they leave at least one pixel.
  void SetInterfaceInsets(float top, float bottom);
  float interfaceInsetTop() const { return insetTop_; }
  float interfaceInsetBottom() const { return insetBottom_; }

 private:
  int width_ = kDefaultWidth;
  int height_ = kDefaultHeight;
  float dpi_ = kDefaultDpi;
  float insetTop_ = 0.0f, insetBottom_ = 0.0f;
};

}  // namespace dovra
