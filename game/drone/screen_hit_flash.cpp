/*
 * Lights an image at peakAlpha and fades it to transparent; Flash finds the enabled instance
 * through the runtime's statics and returns false without one.
 */
#include "game/drone/screen_hit_flash.h"

#include <algorithm>

#include "engine/runtime/runtime.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"

namespace dovra {

bool ScreenHitFlash::Flash(Runtime& rt) {
  ScreenHitFlash* f = rt.GetStatics<Statics>().Instance.get();
  if (!f) return false;
  f->FlashNow();
  return true;
}

void ScreenHitFlash::FlashNow() {
  Image* image = flashImage.get();
  if (!image) return;
  // A fade still running would overwrite the alpha set next.
  fade.Kill();
  image->color.w = std::clamp(peakAlpha, 0.0f, 1.0f);
  fade = TweenFade(*image, 0.0f, std::max(fadeSeconds, 0.0f));
}

void ScreenHitFlash::Awake() {
  if (!flashImage) flashImage = GetComponent<Image>();
}

void ScreenHitFlash::OnEnable() { rt().GetStatics<Statics>().Instance = this; }

void ScreenHitFlash::OnDisable() {
  auto& s = rt().GetStatics<Statics>();
  // Another instance may have taken the slot since, and its entry must stay.
  if (s.Instance.get() == this) s.Instance.Reset();
  fade.Kill();
  if (Image* image = flashImage.get()) image->color.w = 0.0f;
}

}  // namespace dovra
