// The explosion: linear damage falloff with halves to even, the drone's upgraded damage, the
// push of physics bodies, what it never damages, and the ground effect.
#include <gtest/gtest.h>

#include "engine/physics/rigidbody.h"
#include "engine/physics/scene_physics.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/particle_system.h"
#include "game/menu/drone_record_upgrade.h"
#include "game/services/cloud_initializer.h"
#include "game/weapons/explosion.h"
#include "game/weapons/static_destroy_object.h"
#include "tests/game/enemies/enemy_test_support.h"

namespace dovra {
namespace {

using testing::EnemyRuntimeDef;
using testing::InlineTemplate;

// The collider lets the blast find the target, but the distance is measured to the object's
// position. A target at 10 with radius 0.5 reaches in to 9.5 and still takes nothing from a blast
// of radius 10.
DamageManager* MakeTarget(Runtime& rt, const char* name, Vec3 at, const char* tag = "Enemy") {
  GameObject* obj = rt.CreateObject(name);
  obj->tag = tag;
  obj->transform().SetPosition(at);
  obj->AddComponent<SphereCollider>()->radius = 0.5f;
  return obj->AddComponent<DamageManager>();
}

// The fields are part of the template, so they are in place when the object becomes active. The
// blast takes effect during Instantiate, and callers can check hit points straight after it.
GameObject* Blast(Runtime& rt, nlohmann::json fields, Vec3 at = Vec3(0.0f)) {
  return rt.Instantiate(InlineTemplate("Blast", {{"components", {{{"type", "Explosion"}, {"fields", fields}}}}}), at,
                        Quat(1.0f, 0.0f, 0.0f, 0.0f));
}

TEST(Explosion, FalloffRoundsHalvesToEven) {
  struct Case {
    float distance;
    int32_t radius, damage, expected;
  };
  // The damage is damage * (1 - distance / radius). At 2.5 of 10 that is 37.5, rounded to 38; at
  // 7.5 it is 12.5, rounded to 12, where rounding halves up would give 13. Past the radius the
  // result stays at 0 and does not go negative, and a radius of 0 gives 0 as well.
  const Case cases[] = {{0.0f, 10, 50, 50}, {2.5f, 10, 50, 38}, {5.0f, 10, 50, 25}, {10.0f, 10, 50, 0},
                        {12.0f, 10, 50, 0}, {7.5f, 10, 50, 12}, {1.0f, 0, 50, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(Explosion::DamageAt(c.distance, c.radius, c.damage), c.expected) << "d " << c.distance;
}

TEST(Explosion, DamagesEnemiesByDistanceButNeverStructures) {
  Runtime rt(EnemyRuntimeDef());
  DamageManager* near = MakeTarget(rt, "Near", Vec3(2.5f, 0.0f, 0.0f));
  DamageManager* mid = MakeTarget(rt, "Mid", Vec3(0.0f, 0.0f, 5.0f));
  DamageManager* edge = MakeTarget(rt, "Edge", Vec3(-10.0f, 0.0f, 0.0f));
  GameObject* bunker = rt.CreateObject("Bunker");
  bunker->transform().SetPosition(Vec3(0.0f, 0.0f, -3.0f));
  bunker->AddComponent<SphereCollider>();
  auto* structure = bunker->AddComponent<StaticDestroyObject>();
  rt.Frame(0.02);
  Blast(rt, {{"Radius", 10}, {"Damage", 50}});
  EXPECT_EQ(near->HP, 100 - 38);
  EXPECT_EQ(mid->HP, 100 - 25);
  EXPECT_EQ(edge->HP, 100);
  // At distance 3 the falloff would take 50 * 0.7 = 35, so the full 100 shows that the structure
  // was spared although it is in range.
  EXPECT_EQ(structure->HP, 100);
}

TEST(Explosion, EveryEnableIsANewBlast) {
  Runtime rt(EnemyRuntimeDef());
  DamageManager* target = MakeTarget(rt, "Near", Vec3(5.0f, 0.0f, 0.0f));
  rt.Frame(0.02);
  GameObject* blast = Blast(rt, {{"Radius", 10}, {"Damage", 50}});
  rt.Frame(0.02);
  blast->SetActive(false);
  blast->SetActive(true);
  // Each blast takes 50 * 0.5 = 25 at distance 5. Instantiating gives the first and switching the
  // object off and on gives the second: 100 - 25 - 25 = 50.
  EXPECT_EQ(target->HP, 50);
}

TEST(Explosion, UpgradeSwitchGivesTheDronesDamageToTheFirstBlast) {
  Runtime rt(EnemyRuntimeDef());
  GameObject* services = rt.CreateObject("Services");
  services->SetActive(false);  // the stand-ins are not started: only the switch matters here
  auto* cloud = services->AddComponent<CloudInitializer>();
  cloud->IsUpgrationShown = true;
  auto* upgrade = services->AddComponent<DroneUpgrade>();
  upgrade->BombDamage = 80;
  upgrade->RocketDamage = 90;
  // The services object stays inactive, so both instances are registered by hand for the explosion
  // to find.
  rt.GetStatics<CloudInitializer::Statics>().instance = cloud;
  rt.GetStatics<DroneUpgrade::Statics>().Instance = upgrade;
  DamageManager* target = MakeTarget(rt, "Tank", Vec3(0.0f));
  // Enough hit points to survive both blasts. The target sits at the centre, so each takes its
  // full damage with no falloff.
  target->HP = 1000;
  rt.Frame(0.02);
  GameObject* blast = Blast(rt, {{"Radius", 10}, {"Damage", 50}, {"WeaponType", "Bomb"}});
  EXPECT_EQ(target->HP, 1000 - 80);
  // The upgraded value is written into the component's own Damage field, not just used for the
  // sum.
  EXPECT_EQ(blast->GetComponent<Explosion>()->Damage, 80);
  cloud->IsUpgrationShown = false;
  Blast(rt, {{"Radius", 10}, {"Damage", 50}, {"WeaponType", "Rocket"}});
  // The rocket upgrade of 90 must not apply here: 920 - 50 = 870.
  EXPECT_EQ(target->HP, 1000 - 80 - 50) << "switch off: the template's damage";
}

TEST(Explosion, PushesBodiesInRange) {
  Runtime rt(EnemyRuntimeDef());
  GameObject* crate = rt.CreateObject("Crate");
  crate->transform().SetPosition(Vec3(3.0f, 0.0f, 0.0f));
  crate->AddComponent<SphereCollider>();
  auto* rb = crate->AddComponent<Rigidbody>();
  // Without gravity the blast is the only thing that moves the crate, and a positive x means away
  // from the centre.
  rb->useGravity = false;
  rt.Frame(0.02);
  Blast(rt, {{"Radius", 10}, {"Force", 500}});
  rt.Frame(0.02);
  EXPECT_GT(rb->velocity().x, 0.0f);
}

// The tag given to the only collider in range, and whether the dust should then show.
struct GroundCase {
  const char* firstTag;
  bool expectedActive;
};

TEST(Explosion, FirstColliderDecidesTheGroundEffect) {
  const GroundCase cases[] = {{"Untagged", true}, {"Water", false}, {"EnemyVehicle", false}};
  for (const GroundCase& c : cases) {
    Runtime rt(EnemyRuntimeDef());
    GameObject* ground = rt.CreateObject("Ground");
    ground->tag = c.firstTag;
    ground->transform().SetPosition(Vec3(0.0f, -1.0f, 0.0f));
    // A sphere of radius 1 centred one unit down touches the blast point, so it is within the
    // radius of 5.
    ground->AddComponent<SphereCollider>()->radius = 1.0f;
    rt.Frame(0.02);
    GameObject* blast = Blast(rt, {{"Radius", 5}});
    // The dust needs the blast as its parent, so it can be attached only after the first blast has
    // run without a ground effect. Switching the object off and on below gives the blast that is
    // checked.
    GameObject* dust = rt.CreateObject("Dust", &blast->transform());
    dust->SetActive(false);
    auto* effect = dust->AddComponent<ParticleSystem>();
    auto* explosion = blast->GetComponent<Explosion>();
    explosion->GroundEffect = effect;
    blast->SetActive(false);
    blast->SetActive(true);
    EXPECT_TRUE(explosion->IsActive) << c.firstTag;
    EXPECT_EQ(dust->activeSelf(), c.expectedActive) << c.firstTag;
  }
}

}  // namespace
}  // namespace dovra
