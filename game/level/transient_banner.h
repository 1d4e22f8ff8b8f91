#pragma once
// TransientBanner: a short message over the level ("Ammunition refilled", the coins of a
// rewarded advertisement) that leaves by itself. Each time its object is shown it stays for
// `showSeconds`, fades its image and the texts under it out over `fadeSeconds` (game time,
// so a pause holds it) and hides its object; its colours are back as they were for the next
// showing. The level controller only ever shows these banners.
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/tween/tween_handle.h"

namespace dovra {

class Image;
class Text;

class TransientBanner : public Component {
 public:
  float showSeconds = 1.6f;  // game time at full colour
  float fadeSeconds = 0.4f;  // game time to fade out

  void OnEnable() override;
  void OnDisable() override;

 private:
  void FadeOut();
  void Hide();
  void RestoreColours();

  // The banner's images and texts with their alphas as shown.
  std::vector<std::pair<Ref<Image>, float>> images_;
  std::vector<std::pair<Ref<Text>, float>> texts_;
  std::vector<TweenHandle> fades_;
};

}  // namespace dovra
