// The enemy bullet: straight flight, one hit on the drone however many of its volumes the
// bullet enters, and the lifetime of a bullet created without a pool.
#include <gtest/gtest.h>

#include "engine/physics/box_collider.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/camera.h"
#include "engine/ui/image.h"
#include "game/drone/player_health.h"
#include "game/drone/screen_hit_flash.h"
#include "game/weapons/fire_bullet.h"
#include "tests/game/enemies/enemy_test_support.h"

namespace dovra {
namespace {

using testing::CountNamed;
using testing::EnemyRuntimeDef;
using testing::InlineTemplate;
using testing::Step;

// The body is kinematic and its collider a trigger, so physics neither pushes the bullet nor lets
// it push the drone. At 40 units per second its position along z is 40 times its age.
TemplateRef BulletTemplate(nlohmann::json hitEffect = nullptr) {
  return InlineTemplate("Bullet", {{"components",
                                    {{{"type", "Rigidbody"}, {"fields", {{"isKinematic", true}, {"useGravity", false}}}},
                                     {{"type", "SphereCollider"}, {"fields", {{"radius", 0.2}, {"isTrigger", true}}}},
                                     {{"type", "FireBullet"},
                                      {"fields", {{"speed", 40.0}, {"damage", 10.0}, {"hitEffect", hitEffect}}}}}}});
}

PlayerHealth* MakeDrone(Runtime& rt, const char* tag, Vec3 at) {
  GameObject* drone = rt.CreateObject("Drone");
  drone->tag = tag;
  drone->transform().SetPosition(at);
  // Two overlapping volumes that the bullet enters in the same step.
  auto* a = drone->AddComponent<SphereCollider>();
  a->radius = 1.5f;
  a->isTrigger = true;
  auto* b = drone->AddComponent<BoxCollider>();
  b->size = Vec3(3.0f);
  b->isTrigger = true;
  auto* health = drone->AddComponent<PlayerHealth>();
  health->maxHealth = 100;
  health->health = 100;
  return health;
}

TEST(FireBullet, DamagesThePlayerOnceAcrossTwoVolumes) {
  Runtime rt(EnemyRuntimeDef());
  PlayerHealth* drone = MakeDrone(rt, "Player", Vec3(0.0f, 0.0f, 20.0f));
  rt.Frame(0.02);
  GameObject* bullet = rt.Instantiate(BulletTemplate(), Vec3(0.0f), Quat(1.0f, 0.0f, 0.0f, 0.0f));
  Ref<GameObject> alive(bullet);
  // After 0.4 s the bullet is at z = 16 and its front at 16.2, short of 18.5. Contact comes at
  // about 18.3 / 40 = 0.46 s, within the next step.
  Step(rt, 0.4);
  EXPECT_EQ(drone->health, 100);
  Step(rt, 0.2);
  EXPECT_FALSE(alive) << "a bullet without a pool goes when it hits";
  Step(rt, 0.3);
  // One hit of 10 leaves 90; counting both volumes would leave 80.
  EXPECT_EQ(drone->health, 90);
}

TEST(FireBullet, LeavesItsHitEffectOnTheDronesSurface) {
  Runtime rt(EnemyRuntimeDef());
  MakeDrone(rt, "Player", Vec3(0.0f, 0.0f, 20.0f));
  rt.Frame(0.02);
  GameObject* bullet = rt.Instantiate(BulletTemplate(), Vec3(0.0f), Quat(1.0f, 0.0f, 0.0f, 0.0f));
  // Replaces the template's empty effect before the bullet has moved, so it is in place by the
  // time of the hit.
  bullet->GetComponent<FireBullet>()->hitEffect = InlineTemplate("Sparks", {});
  Step(rt, 0.6);
  GameObject* sparks = nullptr;
  // The effect has to be a root object, since a child would not be found here.
  for (GameObject* r : rt.Roots())
    if (r->name == "Sparks") sparks = r;
  ASSERT_NE(sparks, nullptr);
  const Vec3 p = sparks->transform().position();
  // The drone's centre at 20 less half the box's size of 3 gives 18.5.
  EXPECT_NEAR(p.z, 18.5f, 0.05f) << "on the near face of the box volume";
  EXPECT_NEAR(p.x, 0.0f, 1e-3f);
}

// The player's view rides inside the drone's collider: a hit there flashes the screen and
// leaves no effect in the world in front of the lens; a drone seen from afar shows its hit.
TEST(FireBullet, AHitAtTheCameraFlashesTheScreenInsteadOfSpawningItsEffect) {
  // The hit lands near z = 18.5. The first camera is at 19.2, inside the drone's volumes and about
  // 0.7 from the hit; the second is at -10, behind the bullet's start.
  for (const float cameraDistance : {0.8f, 30.0f}) {
    Runtime rt(EnemyRuntimeDef());
    MakeDrone(rt, "Player", Vec3(0.0f, 0.0f, 20.0f));
    GameObject* view = rt.CreateObject("View");
    view->tag = "MainCamera";
    view->AddComponent<Camera>();
    view->transform().SetPosition(Vec3(0.0f, 0.0f, 20.0f - cameraDistance));
    GameObject* hud = rt.CreateObject("HitFlash");
    // Starts fully transparent, so any alpha seen later comes from the flash.
    hud->AddComponent<Image>()->color = Vec4(1.0f, 0.0f, 0.0f, 0.0f);
    auto* flash = hud->AddComponent<ScreenHitFlash>();
    rt.Frame(0.02);
    GameObject* bullet = rt.Instantiate(BulletTemplate(), Vec3(0.0f), Quat(1.0f, 0.0f, 0.0f, 0.0f));
    bullet->GetComponent<FireBullet>()->hitEffect = InlineTemplate("Sparks", {});
    // Ends just after the contact at about 0.46 s, while the flash has had little time to fade.
    Step(rt, 0.48);
    const bool atCamera = cameraDistance < FireBullet::kCameraClearance;
    EXPECT_EQ(CountNamed(rt, "Sparks"), atCamera ? 0 : 1) << cameraDistance;
    const float alpha = hud->GetComponent<Image>()->color.w;
    if (atCamera) {
      EXPECT_GT(alpha, 0.1f) << "the screen flashes";
      Step(rt, flash->fadeSeconds + 0.1);
      EXPECT_FLOAT_EQ(hud->GetComponent<Image>()->color.w, 0.0f) << "and the flash fades out";
    } else {
      // A distant camera must get the effect in the world and no flash at all.
      EXPECT_FLOAT_EQ(alpha, 0.0f);
    }
  }
}

TEST(FireBullet, IgnoresEverythingNotTaggedPlayerAndExpiresAfterTwoSeconds) {
  Runtime rt(EnemyRuntimeDef());
  // The same volumes under another tag, placed on the bullet's path, so only the tag can spare
  // this drone.
  PlayerHealth* other = MakeDrone(rt, "Enemy", Vec3(0.0f, 0.0f, 10.0f));
  rt.Frame(0.02);
  GameObject* bullet = rt.Instantiate(BulletTemplate(), Vec3(0.0f), Quat(1.0f, 0.0f, 0.0f, 0.0f));
  Ref<GameObject> alive(bullet);
  Step(rt, 1.9);
  // Has to stop the test on failure, because the next check reads the bullet through its plain
  // pointer.
  ASSERT_TRUE(alive) << "flies through what is not the player";
  // 1.9 s at 40 units per second is 76, so passing through the drone at z = 10 did not slow the
  // bullet.
  EXPECT_NEAR(bullet->transform().position().z, 76.0f, 1.0f);
  EXPECT_EQ(other->health, 100);
  // Brings the age to 2.1 s, just past the two-second lifetime.
  Step(rt, 0.2);
  EXPECT_FALSE(alive);
  EXPECT_EQ(CountNamed(rt, "Bullet"), 0);
}

}  // namespace
}  // namespace dovra
