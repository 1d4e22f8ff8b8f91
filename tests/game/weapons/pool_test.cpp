// The object pool: reuse after a lifetime, the manager's list, and the single pending return.
#include <gtest/gtest.h>

#include "game/weapons/pooled_spawn.h"
#include "tests/game/weapons/projectile_fixture.h"

namespace dovra::testing_projectiles {
namespace {

class PoolTest : public ProjectileFixture {
 protected:
  void SetUp() override { pool = AddWeaponSystem(); }
  // A pooled effect whose pool member returns it after `lifeTime` unless a spawn says otherwise.
  static TemplateRef Effect(float lifeTime) {
    return MakeTemplate("spark", R"({"name": "Spark", "scale": [2, 2, 2], "components": [
        {"type": "MeshRenderer"}, {"type": "Rigidbody", "fields": {"useGravity": false}},
        {"type": "SphereCollider"}, {"type": "ObjectPool", "fields": {"LifeTime": )" +
                                      std::to_string(lifeTime) + "}}]}");
  }
  ObjectPool* Member(GameObject* o) { return o->GetComponent<ObjectPool>(); }
  ObjectPoolManager* pool = nullptr;
};

TEST_F(PoolTest, ObjectIsReusedOnceItsLifetimeHasPassed) {
  const TemplateRef spark = Effect(0);
  GameObject* first = pool->Instantiate(spark, {1, 0, 0}, Quat(1, 0, 0, 0), 2.0f);
  RunFor(0.1);
  GameObject* second = pool->Instantiate(spark, {2, 0, 0}, Quat(1, 0, 0, 0), 2.0f);
  ASSERT_TRUE(first && second);
  EXPECT_NE(first, second);
  EXPECT_EQ(pool->usedObject.size(), 2u);
  RunFor(2.4);  // 2.5 s after the first spawn: the first is idle again, the second too
  EXPECT_FALSE(Member(first)->Active);
  EXPECT_FALSE(first->activeSelf());
  EXPECT_EQ(first->transform().position(), Vec3(1, 0, 0));  // the pose of its last spawn
  GameObject* third = pool->Instantiate(spark, {5, 0, 0}, Quat(1, 0, 0, 0), 2.0f);
  EXPECT_EQ(third, first);
  EXPECT_TRUE(third->activeSelf());
  EXPECT_TRUE(Member(third)->Active);
  EXPECT_EQ(third->transform().position(), Vec3(5, 0, 0));
  EXPECT_EQ(third->transform().localScale(), Vec3(2.0f));  // the template's scale
  EXPECT_EQ(pool->usedObject.size(), 2u);
}

// Copies return in any order; a spawn always revives the earliest created idle one, and
// templates never share copies.
TEST_F(PoolTest, SpawnRevivesTheEarliestCreatedIdleCopyOfItsTemplate) {
  const TemplateRef spark = Effect(0);
  const TemplateRef ember = Effect(0);
  std::vector<GameObject*> sparks;
  for (int i = 0; i < 4; ++i) sparks.push_back(pool->Instantiate(spark, {0, 0, 0}, Quat(1, 0, 0, 0)));
  GameObject* emberCopy = pool->Instantiate(ember, {0, 0, 0}, Quat(1, 0, 0, 0));
  for (int i : {3, 1, 2}) Member(sparks[static_cast<size_t>(i)])->OnDestroyed();
  Member(emberCopy)->OnDestroyed();
  EXPECT_EQ(pool->Instantiate(spark, {0, 0, 0}, Quat(1, 0, 0, 0)), sparks[1]);
  EXPECT_EQ(pool->Instantiate(spark, {0, 0, 0}, Quat(1, 0, 0, 0)), sparks[2]);
  Member(sparks[0])->OnDestroyed();
  EXPECT_EQ(pool->Instantiate(spark, {0, 0, 0}, Quat(1, 0, 0, 0)), sparks[0]);
  EXPECT_EQ(pool->Instantiate(spark, {0, 0, 0}, Quat(1, 0, 0, 0)), sparks[3]);
  GameObject* fifth = pool->Instantiate(spark, {0, 0, 0}, Quat(1, 0, 0, 0));
  EXPECT_NE(fifth, emberCopy);
  EXPECT_EQ(pool->usedObject.size(), 6u);
  EXPECT_EQ(pool->Instantiate(ember, {0, 0, 0}, Quat(1, 0, 0, 0)), emberCopy);
}

TEST_F(PoolTest, SpawnWithoutLifetimeKeepsTheTemplatesLifetime) {
  struct Case {
    float templateLifeTime;
    double checkAt;
    bool stillActive;
  };
  const Case cases[] = {{1.0f, 0.9, true}, {1.0f, 1.1, false}, {0.0f, 30.0, true}};
  for (const Case& c : cases) {
    GameObject* o = pool->Instantiate(Effect(c.templateLifeTime), {0, 0, 0}, Quat(1, 0, 0, 0));
    ASSERT_TRUE(o);
    RunFor(c.checkAt);
    EXPECT_EQ(Member(o)->Active, c.stillActive) << c.templateLifeTime << " at " << c.checkAt;
    EXPECT_EQ(Member(o)->LifeTime, c.templateLifeTime);
    if (Member(o)->Active) Member(o)->OnDestroyed();
    EXPECT_FALSE(o->activeSelf());
    pool->ClearPool();
  }
}

TEST_F(PoolTest, AnEffectWithoutAPoolMemberIsCreatedAndRemovedAfterItsLifetime) {
  const TemplateRef plain = MakeTemplate("flash", R"({"name": "Flash", "components": [{"type": "MeshRenderer"}]})");
  Ref<GameObject> flash = SpawnPooledForLifeTime(rt_, plain, {0, 1, 0}, Quat(1, 0, 0, 0), 0.5f);
  ASSERT_TRUE(flash);
  EXPECT_TRUE(pool->usedObject.empty());  // the pool keeps only objects with a pool member
  RunFor(0.4);
  EXPECT_TRUE(flash);
  RunFor(0.2);
  EXPECT_FALSE(flash);
}

TEST_F(PoolTest, ClearPoolMakesTheNextSpawnCreateANewObject) {
  const TemplateRef spark = Effect(0);
  GameObject* first = pool->Instantiate(spark, {0, 0, 0}, Quat(1, 0, 0, 0), 0.5f);
  RunFor(1.0);
  ASSERT_FALSE(Member(first)->Active);
  pool->ClearPool();
  EXPECT_TRUE(pool->usedObject.empty());
  GameObject* next = pool->Instantiate(spark, {0, 0, 0}, Quat(1, 0, 0, 0), 0.5f);
  EXPECT_NE(next, first);
  EXPECT_FALSE(first->activeSelf());  // the forgotten object is left as it was
  EXPECT_EQ(pool->usedObject.size(), 1u);
}

TEST_F(PoolTest, ARevivedObjectHasOnlyTheReturnOfItsLatestSpawn) {
  const TemplateRef spark = Effect(1.0f);  // its own enable step schedules a return too
  GameObject* o = pool->Instantiate(spark, {0, 0, 0}, Quat(1, 0, 0, 0), 3.0f);
  RunFor(1.5);
  EXPECT_TRUE(Member(o)->Active);  // the creation's 1 s return was replaced by the spawn's 3 s
  // Returned early while its return is pending, then revived for 1.2 s at 2.0 s.
  Member(o)->OnDestroyed();
  EXPECT_EQ(Member(o)->destroyRoutine, 0u);
  RunFor(0.5);
  ASSERT_EQ(pool->Instantiate(spark, {0, 0, 0}, Quat(1, 0, 0, 0), 1.2f), o);
  RunFor(1.1);  // 3.1 s: the cancelled return due at 3.0 s did not fire
  EXPECT_TRUE(Member(o)->Active);
  RunFor(0.2);  // 3.3 s
  EXPECT_FALSE(Member(o)->Active);
}

TEST_F(PoolTest, ReturnStopsTheBodyAndReviveStartsItAtRest) {
  const TemplateRef spark = Effect(0);
  GameObject* o = pool->Instantiate(spark, {0, 0, 0}, Quat(1, 0, 0, 0), 0.0f);
  auto* rb = o->GetComponent<Rigidbody>();
  rb->SetVelocity({0, 0, 5});
  RunFor(0.2);
  EXPECT_GT(o->transform().position().z, 0.5f);
  Member(o)->OnDestroyed();
  EXPECT_EQ(rb->velocity(), Vec3(0.0f));
  EXPECT_EQ(o->transform().position(), Vec3(0.0f));
  ASSERT_EQ(pool->Instantiate(spark, {0, 3, 0}, Quat(1, 0, 0, 0), 0.0f), o);
  RunFor(0.2);
  EXPECT_EQ(o->transform().position(), Vec3(0, 3, 0));
}

TEST_F(PoolTest, ManagerThatHasNotBeenCreatedSpawnsNothing) {
  GameObject* holder = rt_.CreateObject("Inactive");
  holder->SetActive(false);
  auto* idle = holder->AddComponent<ObjectPoolManager>();
  EXPECT_EQ(idle->Instantiate(Effect(0), {0, 0, 0}, Quat(1, 0, 0, 0)), nullptr);
}

}  // namespace
}  // namespace dovra::testing_projectiles
