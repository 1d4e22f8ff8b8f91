#pragma once
// The runtime's tweens (a module: rt.Get<Tweens>()) and the helpers that animate scene
// objects. Each helper ties its tween to the object: destroying the object kills the tween.
#include "engine/core/math.h"
#include "engine/tween/tween_manager.h"
#include "engine/tween/value_tweens.h"

namespace dovra {

class Runtime;
class Transform;
class Image;
class Text;
class Component;

class Tweens {
 public:
  explicit Tweens(Runtime& rt);
  ~Tweens();
  TweenManager& manager() { return manager_; }

 private:
  Runtime& rt_;
  TweenManager manager_;
  int hook_ = 0;
};

TweenManager& TweensOf(Runtime& rt);

// Transform helpers.
TweenHandle TweenScale(Transform& t, const Vec3& end, float duration);
TweenHandle TweenLocalMove(Transform& t, const Vec3& end, float duration);
TweenHandle TweenRotate(Transform& t, const Vec3& endEuler, float duration);
TweenHandle TweenLookAt(Transform& t, const Vec3& target, float duration);
TweenHandle TweenPunchScale(Transform& t, const Vec3& punch, float duration, int vibrato = 10, float elasticity = 1.0f);
TweenHandle TweenShakePosition(Transform& t, float duration, float strength = 1.0f, int vibrato = 10,
                               float randomness = 90.0f, bool fadeOut = true);
// Interface helpers.
TweenHandle TweenFill(Image& image, float end, float duration);
TweenHandle TweenFade(Image& image, float endAlpha, float duration);
TweenHandle TweenFade(Text& text, float endAlpha, float duration);
// Any float of a component (a camera's field of view, a number on display, ...).
TweenHandle TweenFloat(Component& owner, Getter<float> get, Setter<float> set, float end, float duration);

}  // namespace dovra
