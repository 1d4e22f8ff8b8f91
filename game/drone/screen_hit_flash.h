#pragma once
// ScreenHitFlash: the player's own drone being hit, shown on the screen instead of in the
// world. The drone's camera sits inside the drone's collider, so an effect spawned where an
// enemy shot meets the drone would fill half the view; the shot asks for a flash instead: the
// interface image `flashImage` (a full-screen tint over the in-level display, under the
// panels) jumps to `peakAlpha` and fades out over `fadeSeconds` (game time).
//
// The scene's flash registers itself while enabled; without one a flash request does nothing.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/tween/tween_handle.h"

namespace dovra {

class Image;
class Runtime;

class ScreenHitFlash : public Component {
 public:
  struct Statics {
    Ref<ScreenHitFlash> Instance;  // the enabled flash of the scene, or empty
  };

  Ref<Image> flashImage;      // this object's image when not set
  float peakAlpha = 0.35f;    // 0..1
  float fadeSeconds = 0.3f;   // game time
  TweenHandle fade;

  // Flashes the scene's flash; false when there is none.
  static bool Flash(Runtime& rt);
  void FlashNow();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace dovra
