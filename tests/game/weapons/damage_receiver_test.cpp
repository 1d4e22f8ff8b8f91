// Damage receivers: hit points, the health bar, the single death of an enemy and the single
// kill of a destructible structure.
#include <gtest/gtest.h>

#include "engine/ui/image.h"
#include "game/weapons/damage_manager.h"
#include "game/weapons/static_destroy_object.h"
#include "tests/game/enemies/enemy_test_support.h"

namespace dovra {
namespace {

using testing::AddKillCounter;
using testing::CountNamed;
using testing::EnemyRuntimeDef;
using testing::InlineTemplate;
using testing::Step;

// Plain pointers into one runtime, valid only while that runtime and the enemy exist.
struct EnemyRig {
  GameObject* obj = nullptr;
  DamageManager* receiver = nullptr;
  AI_EnemyHandler* handler = nullptr;
  GameObject* canvas = nullptr;
  Image* bar = nullptr;
};

// Builds the enemy while it is inactive, so that its fields are set before its components become
// active. The canvas starts hidden, which lets a test see that a hit reveals it. The closing frame
// must come before any damage, since the receiver has no handler until then.
EnemyRig MakeEnemy(Runtime& rt, bool isVehicle, TemplateRef effect = {}) {
  EnemyRig e;
  e.obj = rt.CreateObject("Enemy");
  e.obj->SetActive(false);
  e.canvas = rt.CreateObject("Canvas", &e.obj->transform());
  e.canvas->SetActive(false);
  e.bar = rt.CreateObject("Bar", &e.canvas->transform())->AddComponent<Image>();
  e.receiver = e.obj->AddComponent<DamageManager>();
  e.handler = e.obj->AddComponent<AI_EnemyHandler>();
  e.handler->IsVehicle = isVehicle;
  e.receiver->Canvas = e.canvas;
  e.receiver->HealthBarImage = e.bar;
  e.receiver->IsVehicle = isVehicle;
  e.receiver->Effect = effect;
  e.obj->SetActive(true);
  rt.Frame(0.02);  // Start finds the handler
  return e;
}

TEST(DamageManager, BarFollowsHitsAndTheDeathRunsOnce) {
  Runtime rt(EnemyRuntimeDef());
  Levels_Manager* lm = AddKillCounter(rt);
  EnemyRig e = MakeEnemy(rt, true, InlineTemplate("Wreck", {}));
  EXPECT_FALSE(e.canvas->activeSelf());
  struct Expect {
    int hp;
    float fill;
  };
  // Each hit takes 30 from 100, and the fill is HP over 100. The fourth hit goes from 10 to -20,
  // where the fill stops at 0. The fifth leaves HP at -20, because a dead receiver takes no more
  // damage.
  const Expect expected[] = {{70, 0.7f}, {40, 0.4f}, {10, 0.1f}, {-20, 0.0f}, {-20, 0.0f}};
  for (const Expect& x : expected) {
    DamagePack pack{30, nullptr};
    // The message is still delivered to one component after the death, so ignoring the extra
    // damage is up to the receiver itself.
    EXPECT_EQ(e.obj->SendMessage(kApplyDamageMessage, pack), 1);
    EXPECT_EQ(e.receiver->HP, x.hp);
    EXPECT_NEAR(e.bar->fillAmount, x.fill, 1e-6f);
    EXPECT_TRUE(e.canvas->activeSelf());
  }
  EXPECT_TRUE(e.handler->IsKilled);
  // The hit after the death must add neither a second kill nor a second wreck.
  EXPECT_EQ(lm->EnemyCount, 1);
  EXPECT_EQ(CountNamed(rt, "Wreck"), 1);
}

TEST(DamageManager, PackOwnerBecomesLatestHitAndPlainAmountsKeepIt) {
  Runtime rt(EnemyRuntimeDef());
  EnemyRig e = MakeEnemy(rt, false);
  GameObject* owner = rt.CreateObject("Drone");
  // The hits here run 100 - 10 = 90 and 90 - 10 = 80. The second carries no owner and must not
  // clear the one recorded by the first.
  e.obj->SendMessage(kApplyDamageMessage, DamagePack{10, owner});
  EXPECT_EQ(e.receiver->LatestHit.get(), owner);
  e.receiver->ApplyDamage(10);
  EXPECT_EQ(e.receiver->LatestHit.get(), owner);
  EXPECT_EQ(e.receiver->HP, 80);
  // A negative amount adds hit points: 80 + 50 = 130. The fill would be 1.3 and is held at 1.
  e.receiver->ApplyDamage(-50);  // heals past the maximum; only the bar is clamped
  EXPECT_EQ(e.receiver->HP, 130);
  EXPECT_FLOAT_EQ(e.bar->fillAmount, 1.0f);
}

TEST(DamageManager, ExactKillShowsAnEmptyBar) {
  Runtime rt(EnemyRuntimeDef());
  EnemyRig e = MakeEnemy(rt, false);
  // Takes HP to exactly 0, which already counts as dead; HP need not go below zero.
  e.receiver->ApplyDamage(100);
  EXPECT_EQ(e.receiver->HP, 0);
  EXPECT_TRUE(e.handler->IsKilled);
  EXPECT_TRUE(e.canvas->activeSelf());
  EXPECT_FLOAT_EQ(e.bar->fillAmount, 0.0f);
}

TEST(DamageManager, OnlyVehiclesLeaveTheirEffect) {
  for (bool vehicle : {false, true}) {
    // A new runtime for each case keeps a wreck from one pass out of the next count.
    Runtime rt(EnemyRuntimeDef());
    EnemyRig e = MakeEnemy(rt, vehicle, InlineTemplate("Wreck", {}));
    e.receiver->ApplyDamage(500);
    EXPECT_EQ(CountNamed(rt, "Wreck"), vehicle ? 1 : 0) << "vehicle " << vehicle;
  }
}

// The wreck comes from the receiver, while the kill is counted by way of the handler. An object
// without a handler therefore leaves a wreck and the counter stays at 0.
TEST(DamageManager, WithoutHandlerTheWreckStillAppearsButNoKillIsCounted) {
  Runtime rt(EnemyRuntimeDef());
  Levels_Manager* lm = AddKillCounter(rt);
  GameObject* obj = rt.CreateObject("Truck");
  auto* receiver = obj->AddComponent<DamageManager>();
  receiver->IsVehicle = true;
  receiver->Effect = InlineTemplate("Wreck", {});
  rt.Frame(0.02);
  receiver->ApplyDamage(100);
  EXPECT_EQ(CountNamed(rt, "Wreck"), 1);
  EXPECT_EQ(lm->EnemyCount, 0);
}

TEST(StaticDestroyObject, TwoHitsInOneFrameAfterZeroReportOneKill) {
  Runtime rt(EnemyRuntimeDef());
  Levels_Manager* lm = AddKillCounter(rt);
  // The smoke and the ruin are separate root objects, not children of the bunker, so they can
  // outlast it.
  GameObject* effect = rt.CreateObject("Smoke");
  effect->SetActive(false);
  GameObject* ruin = rt.CreateObject("Ruin");
  ruin->SetActive(false);
  GameObject* bunker = rt.CreateObject("Bunker");
  auto* receiver = bunker->AddComponent<StaticDestroyObject>();
  receiver->Effect = effect;
  receiver->DestroyObj = ruin;
  rt.Frame(0.02);
  // No frame runs between the hits: 100 - 60 = 40, then 40 - 60 = -20 destroys the bunker. The
  // third hit and the direct call to Dead arrive while the object still exists and must not report
  // again.
  bunker->SendMessage(kApplyDamageMessage, DamagePack{60, nullptr});
  bunker->SendMessage(kApplyDamageMessage, DamagePack{60, nullptr});
  bunker->SendMessage(kApplyDamageMessage, DamagePack{60, nullptr});
  receiver->Dead();
  EXPECT_EQ(lm->EnemyCount, 1);
  EXPECT_TRUE(receiver->IsDead);
  EXPECT_TRUE(effect->activeSelf());
  EXPECT_TRUE(ruin->activeSelf());
  // The reference turns false once the object is destroyed, which the plain pointer could not
  // show.
  Ref<GameObject> alive(bunker);
  // The bunker is still there after 0.4 s and gone by 0.6 s, so its removal is delayed while the
  // effect and the ruin already show.
  Step(rt, 0.4);
  EXPECT_TRUE(alive);
  Step(rt, 0.2);
  EXPECT_FALSE(alive);
  EXPECT_TRUE(effect->activeSelf());
}

}  // namespace
}  // namespace dovra
