/*
 * Fades a banner out and hides it, driven by its own enable and disable callbacks. OnEnable
 * records the alphas and schedules FadeOut, which schedules Hide; hiding the object leads to
 * OnDisable, which puts the alphas back while nothing is visible.
 */
#include "game/level/transient_banner.h"

#include <algorithm>

#include "engine/runtime/runtime.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace dovra {

void TransientBanner::OnEnable() {
  // Must come before the capture below, or a half-faded alpha could be recorded as the full one.
  RestoreColours();
  images_.clear();
  texts_.clear();
  std::vector<Image*> images;
  std::vector<Text*> texts;
  gameObject().GetComponentsInChildren(images);
  gameObject().GetComponentsInChildren(texts);
  for (Image* i : images) images_.emplace_back(i, i->color.w);
  for (Text* t : texts) texts_.emplace_back(t, t->color.w);
  CancelAllScheduled();
  Schedule(&TransientBanner::FadeOut, std::max(showSeconds, 0.0f));
}

void TransientBanner::FadeOut() {
  const float seconds = std::max(fadeSeconds, 0.0f);
  for (auto& [image, alpha] : images_)
    if (Image* i = image.get()) fades_.push_back(TweenFade(*i, 0.0f, seconds));
  for (auto& [text, alpha] : texts_)
    if (Text* t = text.get()) fades_.push_back(TweenFade(*t, 0.0f, seconds));
  Schedule(&TransientBanner::Hide, seconds);
}

void TransientBanner::Hide() { gameObject().SetActive(false); }

void TransientBanner::OnDisable() {
  CancelAllScheduled();
  RestoreColours();
}

void TransientBanner::RestoreColours() {
  // The tweens are stopped first, since a running one would overwrite the restored alpha on its
  // next step.
  for (TweenHandle& t : fades_) t.Kill();
  fades_.clear();
  for (auto& [image, alpha] : images_)
    if (Image* i = image.get()) i->color.w = alpha;
  for (auto& [text, alpha] : texts_)
    if (Text* t = text.get()) t->color.w = alpha;
}

}  // namespace dovra
