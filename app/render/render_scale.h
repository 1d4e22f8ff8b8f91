#pragma once
// The share of the window's pixels the world is drawn at (0.5 to 1.0; the interface is always
// drawn at full size). Fixed when the player chose one; otherwise chosen from the frames: a
// renderer whose drawing takes most of the frame's time (a slow phone), or keeps the processor
// busy for most of it (a software rasteriser, whose helper threads shade the pixels in parallel
// and so hide the cost from the clock), steps down; one that has room again steps back up.
// Steps are an eighth; a change waits for a settled mean over several frames, so the scale does not flicker (only a few frames when
// drawing takes far longer than the frame's time, so a slow renderer gets there quickly).
#include <optional>

namespace dovra::app {

class RenderScale {
 public:
  static constexpr float kMin = 0.5f, kMax = 1.0f, kStep = 0.125f;

  explicit RenderScale(std::optional<float> fixed = std::nullopt);

  // After each frame: the seconds the frame took to draw (world, interface and swap), the
  // seconds between frames, and the frame's budget (1 / target rate). With `vsync` the swap may
  // wait for the display, so only missed frames count of the clock. `processorSeconds` is the
  // processor time the frame cost beyond the game's own step, every thread of the process
  // together (0: not known); waiting costs none, so it counts with vertical sync too.
  void Frame(double drawSeconds, double frameSeconds, double budgetSeconds, bool vsync, double processorSeconds = 0.0);

  float scale() const { return scale_; }
  bool automatic() const { return automatic_; }

 private:
  void Change(float to);

  bool automatic_ = true;
  float scale_ = kMax;
  double meanDraw_ = 0.0, meanFrame_ = 0.0, meanProcessor_ = 0.0;
  int frames_ = 0;  // since the last change
};

}  // namespace dovra::app
