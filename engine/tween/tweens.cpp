/*
 * Connects tweens to the runtime's frame and to scene objects. Tweens advances its manager from a
 * frame hook, passing both the scaled and the real delta. Each helper wraps a component in a
 * getter and a setter, builds a value tween from them and passes it through Tie, which adds the
 * lifetime token and the target tag. The getters and setters made here hold plain pointers that
 * own nothing, so the token is what stops them from being called once the game object is gone.
 */
#include "engine/tween/tweens.h"

#include "engine/runtime/runtime.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace dovra {

Tweens::Tweens(Runtime& rt) : rt_(rt) {
  // The hook captures this, so the destructor has to remove it before the manager goes away.
  hook_ = rt.AddFrameHook(FramePhase::Tweens, [this] {
    manager_.Update(rt_.time().deltaTime, rt_.time().unscaledDeltaTime);
  });
}

Tweens::~Tweens() { rt_.RemoveFrameHook(hook_); }

TweenManager& TweensOf(Runtime& rt) { return rt.Get<Tweens>().manager(); }

namespace {
TweenHandle Tie(TweenHandle h, GameObject& g, const void* target) {
  // The object must already be owned by a shared_ptr for shared_from_this to work. SetLifetime
  // stores only a weak_ptr, so a running tween does not keep its object alive.
  return h.SetLifetime(std::static_pointer_cast<void>(std::const_pointer_cast<GameObject>(g.shared_from_this())))
      .SetTarget(target);
}
}  // namespace

TweenHandle TweenScale(Transform& t, const Vec3& end, float duration) {
  auto* tp = &t;
  return Tie(ToVec3(TweensOf(t.gameObject().rt()), [tp] { return tp->localScale(); },
                    [tp](const Vec3& v) { tp->SetLocalScale(v); }, end, duration),
             t.gameObject(), &t);
}

TweenHandle TweenLocalMove(Transform& t, const Vec3& end, float duration) {
  auto* tp = &t;
  return Tie(ToVec3(TweensOf(t.gameObject().rt()), [tp] { return tp->localPosition(); },
                    [tp](const Vec3& v) { tp->SetLocalPosition(v); }, end, duration),
             t.gameObject(), &t);
}

// The angles become one quaternion before the tween is made, so the turn follows the shorter arc:
// an end three quarters of a turn away is reached by a quarter turn the other way.
TweenHandle TweenRotate(Transform& t, const Vec3& endEuler, float duration) {
  auto* tp = &t;
  return Tie(ToQuat(TweensOf(t.gameObject().rt()), [tp] { return tp->rotation(); },
                    [tp](const Quat& q) { tp->SetRotation(q); }, EulerToQuat(endEuler), duration),
             t.gameObject(), &t);
}

TweenHandle TweenLookAt(Transform& t, const Vec3& target, float duration) {
  auto* tp = &t;
  // The direction is fixed at the call, while the starting rotation is read when the tween first
  // plays. Moving the object during a delay does not change the aim.
  const Vec3 d = target - t.position();
  return Tie(ToQuat(TweensOf(t.gameObject().rt()), [tp] { return tp->rotation(); },
                    [tp](const Quat& q) { tp->SetRotation(q); }, LookRotation(d), duration),
             t.gameObject(), &t);
}

// There is no end value: the punch is an offset from the starting scale, and the tween finishes
// back at that scale.
TweenHandle TweenPunchScale(Transform& t, const Vec3& punch, float duration, int vibrato, float elasticity) {
  auto* tp = &t;
  return Tie(PunchVec3(TweensOf(t.gameObject().rt()), [tp] { return tp->localScale(); },
                       [tp](const Vec3& v) { tp->SetLocalScale(v); }, punch, duration, vibrato, elasticity),
             t.gameObject(), &t);
}

TweenHandle TweenShakePosition(Transform& t, float duration, float strength, int vibrato, float randomness,
                               bool fadeOut) {
  auto* tp = &t;
  Runtime& rt = t.gameObject().rt();
  // The random directions are drawn during this call, so a later Restart repeats the same shake.
  return Tie(ShakeVec3(TweensOf(rt), [tp] { return tp->localPosition(); },
                       [tp](const Vec3& v) { tp->SetLocalPosition(v); }, duration, strength, vibrato, randomness,
                       fadeOut, rt.random()),
             t.gameObject(), &t);
}

TweenHandle TweenFill(Image& image, float end, float duration) {
  auto* ip = &image;
  // The value is written as computed, so a Back or Elastic ease can push it past `end` on the way.
  return Tie(ToFloat(TweensOf(image.rt()), [ip] { return ip->fillAmount; }, [ip](const float& v) { ip->fillAmount = v; },
                     end, duration),
             image.gameObject(), &image);
}

TweenHandle TweenFade(Image& image, float endAlpha, float duration) {
  auto* ip = &image;
  // Only alpha is written, so colour changes made elsewhere during the fade are kept. Fill and
  // fade share the image as target, and KillTarget on it stops both.
  return Tie(ToFloat(TweensOf(image.rt()), [ip] { return ip->color.a; }, [ip](const float& v) { ip->color.a = v; },
                     endAlpha, duration),
             image.gameObject(), &image);
}

TweenHandle TweenFade(Text& text, float endAlpha, float duration) {
  auto* tp = &text;
  return Tie(ToFloat(TweensOf(text.rt()), [tp] { return tp->color.a; }, [tp](const float& v) { tp->color.a = v; },
                     endAlpha, duration),
             text.gameObject(), &text);
}

TweenHandle TweenFloat(Component& owner, Getter<float> get, Setter<float> set, float end, float duration) {
  // The tween's life follows `owner` alone; whatever else get and set refer to must last as long
  // as its game object.
  return Tie(ToFloat(TweensOf(owner.rt()), std::move(get), std::move(set), end, duration), owner.gameObject(), &owner);
}

}  // namespace dovra
