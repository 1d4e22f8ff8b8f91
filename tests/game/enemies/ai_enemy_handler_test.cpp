// The enemy handler: indicator timing, the soldier's freeze, fade and removal, the vehicle's
// falling bodies and exploding parts, and kill reports.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/mesh_renderer.h"
#include "game/enemies/ai_shooter.h"
#include "game/enemies/part_explosion.h"
#include "game/weapons/finder_pool.h"
#include "tests/game/enemies/enemy_test_support.h"

namespace dovra {
namespace {

using testing::AddKillCounter;
using testing::CountNamed;
using testing::EnemyRuntimeDef;
using testing::InlineTemplate;
using testing::Step;

// Raw pointers into the runtime. They dangle once the handler removes the soldier, so a test that
// runs that long holds a Ref as well.
struct Soldier {
  GameObject* obj;
  AI_EnemyHandler* handler;
  AIShooter* shooter;
  Animator* anim;
  SphereCollider* collider;
  SkinnedMeshRenderer* mesh;
  GameObject* indicator;
};

Soldier MakeSoldier(Runtime& rt, bool isStatic) {
  Soldier s{};
  s.obj = rt.CreateObject("Soldier");
  s.obj->SetActive(false);
  // Created before the body, which makes the body children()[1]; the ragdoll checks below rely on
  // that index.
  s.indicator = rt.CreateObject("Indicator", &s.obj->transform());
  s.indicator->SetActive(false);
  GameObject* body = rt.CreateObject("Body", &s.obj->transform());
  s.mesh = body->AddComponent<SkinnedMeshRenderer>();
  auto* rb = body->AddComponent<Rigidbody>();
  rb->isKinematic = true;
  s.anim = s.obj->AddComponent<Animator>();
  s.collider = s.obj->AddComponent<SphereCollider>();
  s.shooter = s.obj->AddComponent<AIShooter>();
  s.handler = s.obj->AddComponent<AI_EnemyHandler>();
  s.handler->IsStatic = isStatic;
  s.handler->Indicator = s.indicator;
  s.handler->character.Anim = s.anim;
  s.handler->character.Collider = s.collider;
  s.handler->character.SkinMesh = s.mesh;
  s.obj->SetActive(true);
  return s;
}

TEST(AI_EnemyHandler, IndicatorShowsTwoSecondsAfterStart) {
  Runtime rt(EnemyRuntimeDef());
  Soldier s = MakeSoldier(rt, false);
  Step(rt, 1.9);
  EXPECT_FALSE(s.indicator->activeSelf());
  Step(rt, 0.2);
  EXPECT_TRUE(s.indicator->activeSelf());
}

TEST(AI_EnemyHandler, KilledBeforeTheIndicatorShowsItStillAppearsOnTheDeadEnemy) {
  Runtime rt(EnemyRuntimeDef());
  Soldier s = MakeSoldier(rt, false);
  Step(rt, 1.0);
  // Dies at 1.0 s; the further 1.1 s end at 2.1 s, past the 2 s the indicator waits. Death does
  // not cancel that timer.
  s.handler->IsDead();
  EXPECT_FALSE(s.indicator->activeSelf());
  Step(rt, 1.1);
  EXPECT_TRUE(s.indicator->activeSelf());
}

TEST(AI_EnemyHandler, MovingSoldierFreezesFadesFromFourToSixSecondsAndIsRemoved) {
  Runtime rt(EnemyRuntimeDef());
  Levels_Manager* lm = AddKillCounter(rt);
  Soldier s = MakeSoldier(rt, false);
  Step(rt, 0.1);
  s.handler->IsDead();
  // The second call must not report the kill again: the counter reads 1, not 2.
  s.handler->IsDead();
  EXPECT_EQ(lm->EnemyCount, 1);
  EXPECT_TRUE(s.handler->IsKilled);
  EXPECT_FALSE(s.anim->enabled());
  EXPECT_FALSE(s.collider->enabled());
  EXPECT_TRUE(s.shooter->IsDead);
  EXPECT_TRUE(s.obj->transform().children()[1]->gameObject().GetComponent<Rigidbody>()->isKinematic)
      << "only a static soldier falls as a ragdoll";
  // From here the times run from the death: 3.9 s is before the fade, 5.0 s halfway through it and
  // 6.1 s past its end, when the object is gone and its mesh may no longer be read.
  Ref<GameObject> alive(s.obj);
  Step(rt, 3.9);
  EXPECT_FLOAT_EQ(s.mesh->color.a, 1.0f);
  Step(rt, 1.1);  // 5 s after death: halfway through the fade
  EXPECT_GT(s.mesh->color.a, 0.05f);
  EXPECT_LT(s.mesh->color.a, 0.95f);
  EXPECT_TRUE(alive);
  Step(rt, 1.1);
  EXPECT_FALSE(alive);
}

// Same set-up as the moving soldier except for IsStatic, so it is this flag that decides whether
// death releases the body from its kinematic state.
TEST(AI_EnemyHandler, StaticSoldierFallsAsARagdoll) {
  Runtime rt(EnemyRuntimeDef());
  Soldier s = MakeSoldier(rt, true);
  Step(rt, 0.1);
  s.handler->IsDead();
  EXPECT_FALSE(s.obj->transform().children()[1]->gameObject().GetComponent<Rigidbody>()->isKinematic);
}

TEST(AI_EnemyHandler, VehicleBlastsTwoPartsAtDeathOneAtTwoSecondsAndGoesAtTwoPointTwo) {
  Runtime rt(EnemyRuntimeDef());
  Levels_Manager* lm = AddKillCounter(rt);
  // Each exploding part leaves an object of this name, so counting PartBoom counts the blasts.
  lm->PartExplosionTemplate = InlineTemplate("PartBoom", {});
  GameObject* car = rt.CreateObject("Car");
  car->SetActive(false);
  auto* hull = car->AddComponent<Rigidbody>();
  hull->isKinematic = true;
  auto* handler = car->AddComponent<AI_EnemyHandler>();
  handler->IsVehicle = true;
  handler->vehicle.Rigidbodies.push_back(hull);
  for (bool blast : {true, true, false}) {
    GameObject* part = rt.CreateObject(blast ? "Wheel" : "Turret", &car->transform());
    auto* pe = part->AddComponent<Part_Explosion>();
    pe->IsBlast = blast;
    // A part goes off by itself once it is enabled, so it stays disabled until the handler needs
    // it; the count of 0 after half a second checks that.
    pe->SetEnabled(false);
    handler->vehicle.part_Explosion.push_back(pe);
  }
  car->SetActive(true);
  Step(rt, 0.5);
  EXPECT_EQ(CountNamed(rt, "PartBoom"), 0);
  handler->IsDead();
  EXPECT_FALSE(hull->isKinematic);
  Step(rt, 0.04);
  EXPECT_EQ(CountNamed(rt, "PartBoom"), 2);
  EXPECT_EQ(car->transform().children().size(), 1u);
  // About 1.94 s after the death, still under 2 s. The next 0.12 s lead to 2.06 s and the third
  // blast, and the last 0.2 s to 2.26 s, past the removal of the car.
  Step(rt, 1.9);
  EXPECT_EQ(CountNamed(rt, "PartBoom"), 2);
  Step(rt, 0.12);
  EXPECT_EQ(CountNamed(rt, "PartBoom"), 3);
  Ref<GameObject> alive(car);
  EXPECT_TRUE(alive);
  Step(rt, 0.2);
  EXPECT_FALSE(alive);
  EXPECT_EQ(lm->EnemyCount, 1);
}

TEST(AI_EnemyHandler, WithoutPartTemplateThePartGoesWithALogLine) {
  Runtime rt(EnemyRuntimeDef());
  GameObject* car = rt.CreateObject("Car");
  GameObject* part = rt.CreateObject("Wheel", &car->transform());
  auto* pe = part->AddComponent<Part_Explosion>();
  pe->IsBlast = true;
  Ref<GameObject> alive(part);
  // There is no handler and no levels manager here: the part is enabled from the start and acts on
  // its own, so two frames are enough for it to go.
  rt.Frame(0.02);
  rt.Frame(0.02);
  EXPECT_FALSE(alive);
}

TEST(AI_EnemyHandler, WithoutAnyManagerTheDeathStillRuns) {
  Runtime rt(EnemyRuntimeDef());
  Soldier s = MakeSoldier(rt, false);
  Step(rt, 0.1);
  // AddKillCounter was not called, so there is nobody to report the kill to, and IsDead has to get
  // by without a Levels_Manager.
  s.handler->IsDead();
  EXPECT_TRUE(s.handler->IsKilled);
}

}  // namespace
}  // namespace dovra

namespace dovra {
namespace {

struct CorpseCase {
  const char* templatePath;
  bool isStatic;          // a guard that falls as a ragdoll
  bool collidersOff;      // every collider of the corpse goes off at death
};

// The shipped enemies: once dead they leave the weapons' target lists, and a soldier that does
// not fall as a ragdoll takes no more shots (its inner body collider included).
TEST(AI_EnemyHandler, ACorpseIsNoTargetAndASoldierTakesNoMoreShots) {
  // The soldier appears twice because IsStatic decides about the colliders: a moving one loses
  // them all, a static one needs some to fall as a ragdoll. The two vehicles keep some for the
  // wreck.
  const CorpseCase cases[] = {
      {"templates/enemies/soldier.json", false, true},
      {"templates/enemies/soldier.json", true, false},
      {"templates/enemies/armoured_car.json", false, false},
      {"templates/enemies/tank.json", false, false},
  };
  for (const CorpseCase& c : cases) {
    SCOPED_TRACE(std::string(c.templatePath) + (c.isStatic ? " (static)" : ""));
    Runtime rt(EnemyRuntimeDef());
    rt.log().SetConsoleEnabled(false);
    GameObject* finderObj = rt.CreateObject("WeaponSystem");
    auto* finder = finderObj->AddComponent<FinderPool>();
    GameObject* enemy = rt.Instantiate(rt.assets().Template(c.templatePath), Vec3(0.0f, 0.0f, 50.0f), Quat(1, 0, 0, 0));
    ASSERT_NE(enemy, nullptr);
    auto* handler = enemy->GetComponent<AI_EnemyHandler>();
    ASSERT_NE(handler, nullptr);
    handler->IsStatic = c.isStatic;
    // The result is not used: asking before the frames run gives the list time to take the enemy
    // in before it is checked.
    finder->FindTargetTag("Enemy");
    Step(rt, 0.1);
    // Looks the list up anew on each call and compares objects, not tags; a missing list counts as
    // not listed.
    const auto listed = [&] {
      TargetCollector* list = finder->FindTargetTag("Enemy");
      if (!list) return false;
      for (const Ref<GameObject>& t : list->Targets)
        if (t.get() == enemy) return true;
      return false;
    };
    // Without this the later check for absence would pass even if the enemy had never been listed.
    ASSERT_TRUE(listed());

    // Goes in through DamageManager instead of calling IsDead, so the link from lost health to the
    // handler is covered too.
    enemy->GetComponent<DamageManager>()->ApplyDamage(100000);
    ASSERT_TRUE(handler->IsKilled);
    // Well before the removal, 2.2 s for a vehicle and 6 s for a soldier, so enemy can still be
    // read below.
    Step(rt, 0.1);
    EXPECT_FALSE(listed());
    EXPECT_NE(enemy->tag, "Enemy");
    std::vector<Collider*> colliders;
    enemy->GetComponentsInChildren<Collider>(colliders, true);
    ASSERT_FALSE(colliders.empty());
    size_t on = 0;
    for (Collider* col : colliders) on += col->enabled();
    if (c.collidersOff)
      EXPECT_EQ(on, 0u);
    else
      EXPECT_GT(on, 0u) << "a ragdoll or a wreck keeps colliders to fall on";
  }
}

}  // namespace
}  // namespace dovra
