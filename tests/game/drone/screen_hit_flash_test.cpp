// Enemy fire on the player's drone in a level played as dovra-sim plays it: what the desktop
// renderer is handed never holds a hit effect in front of the lens, and the screen flashes.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/ui/image.h"
#include "game/battle/battle_session.h"
#include "game/drone/player_health.h"
#include "game/drone/screen_hit_flash.h"
#include "game/weapons/fire_bullet.h"

namespace dovra {
namespace {

TEST(ScreenHitFlash, EnemyHitsOnThePlayersDroneFlashTheScreenAndDrawNothingAtTheCamera) {
  battle::BattleSession s(0, 0, 11);
  ASSERT_TRUE(s.loaded());
  s.Run(12);
  s.Step({{"click", "Canvas/ObjectivePanel/TopToContinue"}});
  Runtime& rt = s.rt();
  GameObject* flashObject = rt.Find("Canvas/HitFlash");
  ASSERT_TRUE(flashObject);
  const Image* flash = flashObject->GetComponent<Image>();
  ASSERT_TRUE(flash);

  DrawList dl;
  int flashes = 0, nearEffects = 0;
  int health = -1;
  for (int frame = 0; frame < 60 * 60 && flashes < 40; ++frame) {
    s.Frame();
    if (flash->color.w > 0.0f) ++flashes;
    const Camera* view = Camera::main(rt);
    if (!view) continue;
    const Vec3 eye = view->transform().position();
    rt.Get<RenderSystem>().Collect(dl);
    for (const MeshDraw& m : dl.meshes) {
      const GameObject& o = m.renderer->gameObject();
      if (o.CompareTag("Effect") && glm::distance(Vec3(m.world[3]), eye) < FireBullet::kCameraClearance) ++nearEffects;
    }
    for (const ParticleDraw& p : dl.particles)
      if (glm::distance(p.position, eye) < 1.0f) ++nearEffects;
    if (PlayerHealth* h = rt.FindObjectOfType<PlayerHealth>()) health = h->health;
  }
  EXPECT_GT(flashes, 0) << "no enemy shot hit the drone";
  EXPECT_LT(health, 250);
  EXPECT_EQ(nearEffects, 0) << "frames with an effect drawn at the camera";
}

}  // namespace
}  // namespace dovra
