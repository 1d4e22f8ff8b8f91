#include "game/weapons/health_bar_display.h"

#include <cstring>

#include "engine/render/camera.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/image.h"

namespace dovra {

void ShowHealthBar(GameObject* canvas, Image* bar, int32_t hp, int32_t maxHp) {
  if (canvas) canvas->SetActive(true);
  if (!bar) return;
  // A bar without a maximum reads empty rather than dividing by zero.
  const float ratio = maxHp != 0 ? static_cast<float>(hp) / static_cast<float>(maxHp) : 0.0f;
  bar->fillAmount = Clamp01(ratio);
}

void FaceCamera(GameObject* canvas, const Camera* camera) {
  if (!canvas || !camera) return;
  // Every bar in view turns to the same camera each frame: the turn is worked out once per
  // camera direction and shared (the same value, to the bit, as working it out for each).
  struct Facing {
    Vec3 forward{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool known = false;
  };
  thread_local Facing last;
  const Vec3 forward = camera->gameObject().transform().forward();
  if (!last.known || std::memcmp(&forward, &last.forward, sizeof forward) != 0) {
    last.forward = forward;
    last.rotation = LookRotation(forward);
    last.known = true;
  }
  canvas->transform().SetRotation(last.rotation);
}

}  // namespace dovra
