#include "app/render/render_scale.h"

#include <algorithm>

namespace dovra::app {

namespace {
constexpr int kSettle = 20;        // frames of a mean before it is trusted
constexpr int kSettleFar = 4;      // ... when frames take far longer than their time
constexpr double kFar = 1.5;       // drawing this many budgets is far too long
constexpr int kSettleUp = 90;      // and before stepping back up
constexpr double kBusy = 0.55;     // drawing above this share of the budget: step down
constexpr double kRoom = 0.4;      // the next step up predicted below this share: step up
constexpr double kMissed = 1.15;   // frames this much over budget count as missed
constexpr double kSmoothing = 0.1;
}  // namespace

RenderScale::RenderScale(std::optional<float> fixed) {
  if (fixed) {
    automatic_ = false;
    scale_ = std::clamp(*fixed, kMin, kMax);
  }
}

void RenderScale::Change(float to) {
  const float next = std::clamp(to, kMin, kMax);
  if (next == scale_) return;
  // The drawing cost follows the pixel count; the mean carries on from the prediction.
  const double ratio = static_cast<double>(next * next) / static_cast<double>(scale_ * scale_);
  meanDraw_ *= ratio;
  meanProcessor_ *= ratio;
  scale_ = next;
  frames_ = 0;
}

void RenderScale::Frame(double drawSeconds, double frameSeconds, double budgetSeconds, bool vsync, double processorSeconds) {
  if (!automatic_ || budgetSeconds <= 0.0) return;
  processorSeconds = std::max(processorSeconds, 0.0);
  if (frames_ == 0 && meanFrame_ == 0.0) {
    meanDraw_ = drawSeconds;
    meanFrame_ = frameSeconds;
    meanProcessor_ = processorSeconds;
  } else {
    meanDraw_ += (drawSeconds - meanDraw_) * kSmoothing;
    meanFrame_ += (frameSeconds - meanFrame_) * kSmoothing;
    meanProcessor_ += (processorSeconds - meanProcessor_) * kSmoothing;
  }
  ++frames_;
  // The larger of the two: the clock's cost (without vertical sync, whose wait is in it) and
  // the processor's.
  const double cost = std::max(vsync ? 0.0 : meanDraw_, meanProcessor_);
  if (frames_ < (std::max(meanDraw_, meanProcessor_) > budgetSeconds * kFar ? kSettleFar : kSettle)) return;
  const bool missed = meanFrame_ > budgetSeconds * kMissed && meanDraw_ > budgetSeconds * 0.5;
  const bool busy = cost > budgetSeconds * kBusy;
  if ((missed || busy) && scale_ > kMin) {
    Change(scale_ - kStep);
    return;
  }
  if (frames_ < kSettleUp || scale_ >= kMax || missed) return;
  const double grow = static_cast<double>((scale_ + kStep) * (scale_ + kStep)) / static_cast<double>(scale_ * scale_);
  if (std::max(meanDraw_, meanProcessor_) * grow < budgetSeconds * kRoom) Change(scale_ + kStep);
}

}  // namespace dovra::app
