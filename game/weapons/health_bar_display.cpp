#include "game/weapons/health_bar_display.h"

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
  canvas->transform().SetRotation(LookRotation(camera->gameObject().transform().forward()));
}

}  // namespace dovra
