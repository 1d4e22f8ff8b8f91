// Special shots: the hit-scan ray and the chain spreader.
#include <gtest/gtest.h>

#include "engine/physics/sphere_collider.h"
#include "game/weapons/chain_damage.h"
#include "game/weapons/finder_pool.h"
#include "game/weapons/ray_shoot.h"
#include "game/weapons/weapon_system.h"
#include "tests/game/enemies/enemy_test_support.h"

namespace dovra {
namespace {

using testing::CountNamed;
using testing::EnemyRuntimeDef;
using testing::InlineTemplate;
using testing::Step;

// Gives back the first root with that name, or null when there is none, so a caller has to check
// the pointer before reading a transform from it.
GameObject* FindRoot(Runtime& rt, const std::string& name) {
  for (GameObject* r : rt.Roots())
    if (r->name == name) return r;
  return nullptr;
}

// Explosion starts as null here. Each test assigns its own after Instantiate and before the next
// frame, in which the ray does its work.
TemplateRef RayTemplate(int range) {
  return InlineTemplate("Ray", {{"components",
                                 {{{"type", "RayShoot"},
                                   {"fields", {{"Range", range}, {"Damage", 40}, {"LifeTime", 1.0},
                                               {"Explosion", nullptr}}}}}}});
}

TEST(RayShoot, NothingInRangeStillExplodesAtFullRange) {
  Runtime rt(EnemyRuntimeDef());
  DamageManager* far = nullptr;
  {
    GameObject* obj = rt.CreateObject("Far");
    obj->transform().SetPosition(Vec3(0.0f, 0.0f, 80.0f));
    obj->AddComponent<SphereCollider>();
    far = obj->AddComponent<DamageManager>();
  }
  rt.Frame(0.02);
  GameObject* shot = rt.Instantiate(RayTemplate(50), Vec3(0.0f), Quat(1.0f, 0.0f, 0.0f, 0.0f));
  // Has to be set before the next frame, because the boom is looked up as soon as that frame ends.
  shot->GetComponent<RayShoot>()->Explosion = InlineTemplate("Boom", {});
  // The reference turns false once the object is destroyed, so it can still be tested after the
  // lifetime, when the raw pointer may no longer be used.
  Ref<GameObject> alive(shot);
  rt.Frame(0.02);
  // The target stands at 80 and the range is 50, so its 100 points stay whole.
  EXPECT_EQ(far->HP, 100);
  GameObject* boom = FindRoot(rt, "Boom");
  ASSERT_NE(boom, nullptr);
  // Fired from the origin with no rotation, the ray runs along +z and ends at 0 + 50 = 50.
  EXPECT_NEAR(boom->transform().position().z, 50.0f, 1e-3f);
  EXPECT_NEAR(shot->GetComponent<RayShoot>()->AimPoint.z, 50.0f, 1e-3f);
  EXPECT_TRUE(shot->GetComponent<RayShoot>()->actived);
  // 1.1 s is just past the template's LifeTime of 1.0.
  Step(rt, 1.1);
  EXPECT_FALSE(alive) << "without a pool the shot goes after its lifetime";
}

TEST(RayShoot, HitReceivesTheDamageAndTheOwner) {
  Runtime rt(EnemyRuntimeDef());
  GameObject* obj = rt.CreateObject("Soldier");
  obj->transform().SetPosition(Vec3(0.0f, 0.0f, 30.0f));
  obj->AddComponent<SphereCollider>();
  auto* receiver = obj->AddComponent<DamageManager>();
  GameObject* drone = rt.CreateObject("Drone");
  rt.Frame(0.02);
  GameObject* shot = rt.Instantiate(RayTemplate(10000), Vec3(0.0f), Quat(1.0f, 0.0f, 0.0f, 0.0f));
  shot->GetComponent<RayShoot>()->Owner = drone;
  shot->GetComponent<RayShoot>()->Explosion = InlineTemplate("Boom", {});
  rt.Frame(0.02);
  // 100 starting points less the template's Damage of 40 leave 60.
  EXPECT_EQ(receiver->HP, 60);
  EXPECT_EQ(receiver->LatestHit.get(), drone);
  ASSERT_NE(FindRoot(rt, "Boom"), nullptr);
  // The blast sits where the ray meets the sphere, half a unit before its centre: 30 - 0.5 = 29.5.
  EXPECT_NEAR(FindRoot(rt, "Boom")->transform().position().z, 29.5f, 1e-3f);
}

TEST(ChainDamage, TenTargetsInTheConeGetSixChainObjects) {
  Runtime rt(EnemyRuntimeDef());
  GameObject* sys = rt.CreateObject("WeaponSystem");
  auto* finder = sys->AddComponent<FinderPool>();
  rt.GetStatics<WeaponSystem::Statics>().Finder = finder;
  for (int i = 0; i < 10; ++i) {
    GameObject* t = rt.CreateObject("Enemy" + std::to_string(i));
    t->tag = "Enemy";
    // x runs from -4.5 to 4.5 at z 40, so the ten targets stay within about 6.5 degrees of
    // straight ahead.
    t->transform().SetPosition(Vec3(float(i) - 4.5f, 0.0f, 40.0f));
  }
  // Carries the same tag as the others, so only its direction can rule it out.
  GameObject* behind = rt.CreateObject("Behind");
  behind->tag = "Enemy";
  behind->transform().SetPosition(Vec3(0.0f, 0.0f, -20.0f));
  EXPECT_EQ(finder->FindTargetTag("Enemy"), nullptr);  // the first request only creates the list
  rt.Frame(0.02);
  GameObject* spreader = rt.Instantiate(
      InlineTemplate("Spreader", {{"components", {{{"type", "ChainDamage"}, {"fields", {{"NumberChain", 5}}}}}}}),
      Vec3(0.0f), Quat(1.0f, 0.0f, 0.0f, 0.0f));
  auto* chain = spreader->GetComponent<ChainDamage>();
  chain->ChainObject = InlineTemplate("Link", {});
  rt.Frame(0.02);
  EXPECT_TRUE(chain->actived);
  // NumberChain is 5 and the result is six links: the count ends one above the number, although
  // ten targets qualify.
  EXPECT_EQ(CountNamed(rt, "Link"), 6);
  // The nearest target is about 40 away, so a distance of 30 leaves none to chain to.
  chain->Distance = 30;
  EXPECT_EQ(chain->Spread(), 0) << "all targets are beyond the distance";
}

}  // namespace
}  // namespace dovra
