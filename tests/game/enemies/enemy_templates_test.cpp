// The enemy templates as the levels place them: each one dies as its kind should, reports
// one kill and leaves the effects it is built with.
#include <gtest/gtest.h>

#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "game/enemies/ai_shooter.h"
#include "tests/game/enemies/enemy_test_support.h"

namespace dovra {
namespace {

using testing::AddKillCounter;
using testing::CountNamed;
using testing::EnemyRuntimeDef;
using testing::Step;

struct TemplateCase {
  const char* path;
  bool vehicle;
  // An upper limit counted from the moment of death, including the time the test has already
  // stepped for its other checks.
  double removedBy;  // seconds after death
};

// Runs the same life for a walker and two vehicles: appear, show the indicator, take lethal damage
// twice, leave effects, vanish. The branches differ in how the body is left, and both end at the
// shared removal check.
TEST(EnemyTemplates, EachKindDiesOnceAndIsRemovedInTime) {
  const TemplateCase cases[] = {{"templates/enemies/soldier.json", false, 6.1},
                                {"templates/enemies/armoured_car.json", true, 2.25},
                                {"templates/enemies/tank.json", true, 2.25}};
  for (const TemplateCase& c : cases) {
    SCOPED_TRACE(c.path);
    Runtime rt(EnemyRuntimeDef());
    Levels_Manager* lm = AddKillCounter(rt);
    lm->PartExplosionTemplate = rt.assets().Template("templates/effects/part_explosion.json");
    GameObject* enemy = rt.Instantiate(rt.assets().Template(c.path), Vec3(0.0f), Quat(1.0f, 0.0f, 0.0f, 0.0f));
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ(enemy->tag, "Enemy");
    auto* receiver = enemy->GetComponent<DamageManager>();
    auto* handler = enemy->GetComponent<AI_EnemyHandler>();
    auto* shooter = enemy->GetComponent<AIShooter>();
    ASSERT_TRUE(receiver && handler && shooter);
    EXPECT_TRUE(shooter->bulletTemplate);
    EXPECT_TRUE(shooter->gunMuzzle);
    EXPECT_TRUE(shooter->IsMoveOnSpline) << "walkers unless the level says otherwise";
    EXPECT_EQ(handler->IsVehicle, c.vehicle);
    EXPECT_EQ(receiver->IsVehicle, c.vehicle);
    // The indicator is seen on before the damage, so finding it off afterwards proves that the
    // death switched it off.
    Step(rt, 2.1);
    EXPECT_TRUE(handler->Indicator->activeSelf());
    receiver->ApplyDamage(receiver->MaxHP);
    // The second full hit lands on an enemy that is already dead; the kill count must stay at 1.
    receiver->ApplyDamage(receiver->MaxHP);
    EXPECT_EQ(lm->EnemyCount, 1);
    EXPECT_FALSE(handler->Indicator->activeSelf());
    EXPECT_TRUE(receiver->Canvas->activeSelf());
    // The Ref turns false once the object is destroyed, so it can be tested after the removal,
    // when the raw pointers taken above must no longer be used.
    Ref<GameObject> alive(enemy);
    if (c.vehicle) {
      EXPECT_EQ(CountNamed(rt, "VehicleExplosion"), 1);
      EXPECT_FALSE(handler->vehicle.Rigidbodies.at(0)->isKinematic);
      // Counts the part references that still point to a living object; a destroyed part leaves
      // its entry in the list but makes it false.
      auto partsLeft = [&] {
        int n = 0;
        for (auto& part : handler->vehicle.part_Explosion) n += part ? 1 : 0;
        return n;
      };
      ASSERT_EQ(partsLeft(), 3);
      // Three frames after the death two of the three parts are gone, with one effect for each;
      // the third part follows during the next 2 s.
      Step(rt, 0.06);
      EXPECT_EQ(CountNamed(rt, "PartExplosion"), 2);
      EXPECT_EQ(partsLeft(), 1);
      Step(rt, 2.0);
      EXPECT_EQ(partsLeft(), 0);
      EXPECT_EQ(CountNamed(rt, "PartExplosion"), 1) << "the blast parts' effects are over, the delayed one is on";
    } else {
      EXPECT_FALSE(handler->character.Collider->enabled());
      Step(rt, 5.8);
      EXPECT_TRUE(alive);
    }
    // Subtracts the time already stepped in the branch: 0.06 + 2.0 = 2.06 s for a vehicle, 5.8 s
    // for the soldier. For the soldier this leaves 6.1 - 5.8 = 0.3 s, or 15 frames.
    Step(rt, c.removedBy - (c.vehicle ? 2.06 : 5.8));
    EXPECT_FALSE(alive);
  }
}

// The scene has no kill counter, so this death also has to work without a Levels_Manager.
TEST(EnemyTemplates, StaticGuardFallsAsARagdoll) {
  Runtime rt(EnemyRuntimeDef());
  GameObject* guard = rt.Instantiate(rt.assets().Template("templates/enemies/soldier.json"), Vec3(0.0f),
                                     Quat(1.0f, 0.0f, 0.0f, 0.0f));
  auto* handler = guard->GetComponent<AI_EnemyHandler>();
  // Set before the first frame, so the guard is static from the start of its life.
  handler->IsStatic = true;
  rt.Frame(0.02);
  guard->GetComponent<DamageManager>()->ApplyDamage(1000);
  std::vector<Rigidbody*> bodies;
  guard->GetComponentsInChildren<Rigidbody>(bodies);
  // Without this check a template that lost its rigid bodies would pass, because the loop below
  // would have nothing to test.
  ASSERT_FALSE(bodies.empty());
  for (Rigidbody* rb : bodies) EXPECT_FALSE(rb->isKinematic);
}

}  // namespace
}  // namespace dovra
