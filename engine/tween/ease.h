#pragma once
// Easing curves for tweens: the shape of the progress from start (0) to end (1).
// The curves are Robert Penner's, as the tweeny library (libtweeny-dev) provides them;
// EaseValue pins both ends, so every curve starts exactly at 0 and ends exactly at 1.
// Back and Elastic curves overshoot: their values leave [0, 1] in between.
namespace dovra {

enum class Ease {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
};

// Eased progress for the linear progress `t` (clamped to [0, 1]): 0 at t = 0, 1 at t = 1.
float EaseValue(Ease ease, float t);

}  // namespace dovra
