// Projectiles: a bullet's single hit, ignored tags, blasts and the guided missile.
#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "engine/physics/scene_physics.h"
#include "game/menu/drone_record_upgrade.h"
#include "game/services/cloud_initializer.h"
#include "game/weapons/damage.h"
#include "game/weapons/finder_pool.h"
#include "game/weapons/mover_missile.h"
#include "tests/game/weapons/projectile_fixture.h"

namespace dovra::testing_projectiles {
namespace {

// The pool is empty when a test body begins, so the entries of usedObject follow creation order:
// the tests find the projectile at index 0 and its hit effect at index 1.
class ProjectileTest : public ProjectileFixture {
 protected:
  void SetUp() override { pool = AddWeaponSystem(); }

  // A straight bullet flying along +z at 50 m/s, with a hit effect per drone.
  TemplateRef Bullet(const std::string& ignoreTags = "[]") {
    // ignoreTags is pasted in as raw JSON and must therefore be a valid array. Each call builds a
    // separate template, and the pool does not share copies between templates. The three null
    // effects give the tests entries to fill by drone index.
    return MakeTemplate("bullet", R"({"name": "Bullet", "tag": "Bullet", "components": [
        {"type": "Rigidbody", "fields": {"useGravity": false, "continuous": true}},
        {"type": "SphereCollider", "fields": {"radius": 0.2}},
        {"type": "ObjectPool"},
        {"type": "MoverBullet", "fields": {"Lifetime": 3, "Speed": 50, "SpeedMax": 50}},
        {"type": "Damage", "fields": {"Damage": 20, "IgnoreTag": )" + ignoreTags + R"(,
           "Effect": [null, null, null]}}]})");
  }
  ObjectPoolManager* pool = nullptr;
};

TEST_F(ProjectileTest, BulletDeliversOneApplyDamageSpawnsTheDronesEffectAndReturns) {
  rt_.prefs().SetInt("DroneIndex", 0);
  HitRecorder* enemy = AddTarget("Soldier", "Enemy", {0, 0, 10});
  GameObject* owner = rt_.CreateObject("Drone");
  GameObject* bullet = pool->Instantiate(Bullet(), {0, 0, 0}, Quat(1, 0, 0, 0));
  ASSERT_TRUE(bullet);
  bullet->GetComponent<Damage>()->Owner = owner;
  // The effect is set on the spawned bullet, before any frame runs, so it is in place when the hit
  // comes. Entry 0 is the one chosen by the DroneIndex preference set above.
  bullet->GetComponent<Damage>()->Effect[0] =
      MakeTemplate("spark", R"({"name": "Spark", "components": [{"type": "ObjectPool"}]})");
  // At 50 m/s the bullet reaches the target in under 0.2 s; the rest of the time would expose a
  // second hit.
  RunFor(0.5);
  ASSERT_EQ(enemy->hits.size(), 1u);
  EXPECT_EQ(enemy->hits[0].Damage, 20);
  EXPECT_EQ(enemy->hits[0].Owner.get(), owner);
  EXPECT_FALSE(bullet->GetComponent<ObjectPool>()->Active);
  EXPECT_FALSE(bullet->activeSelf());
  // The hit effect of drone 0 came from the pool, at the bullet's position on the front face.
  ASSERT_EQ(pool->usedObject.size(), 2u);
  GameObject* effect = &pool->usedObject[1]->gameObject();
  EXPECT_EQ(effect->name, "Spark");
  // The target's box is 2 wide, so its front face is at z 9. A bullet of radius 0.2 touches it
  // with its centre at 8.8, and the tolerance covers the distance moved within a step.
  EXPECT_NEAR(effect->transform().position().z, 8.8f, 0.5f);
  RunFor(1.0);
  EXPECT_EQ(enemy->hits.size(), 1u);
}

TEST_F(ProjectileTest, SelectedDroneIndexPicksItsEffectEntry) {
  rt_.prefs().SetInt("DroneIndex", 2);
  const TemplateRef fx = MakeTemplate("fx", R"({"name": "FxTwo", "components": [{"type": "ObjectPool"}]})");
  GameObject* shot = pool->Instantiate(Bullet(), {0, 0, 0}, Quat(1, 0, 0, 0));
  auto* dmg = shot->GetComponent<Damage>();
  // Only entry 2 holds a template, so choosing another entry would spawn nothing and leave the
  // bullet alone in the pool's list.
  dmg->Effect = {TemplateRef{}, TemplateRef{}, fx};
  // Active is called directly, without a collision, and the effect must appear at the position
  // passed in, not at the bullet's own position.
  dmg->Active({1, 2, 3});
  ASSERT_EQ(pool->usedObject.size(), 2u);
  EXPECT_EQ(pool->usedObject[1]->gameObject().name, "FxTwo");
  EXPECT_EQ(pool->usedObject[1]->gameObject().transform().position(), Vec3(1, 2, 3));
  EXPECT_FLOAT_EQ(pool->usedObject[1]->LifeTime, 3.0f);
}

TEST_F(ProjectileTest, ContactWithItsOwnTagOrAnIgnoredTagDoesNothing) {
  struct Case {
    const char* targetTag;
    const char* ignoreTags;
  };
  const Case cases[] = {{"Bullet", "[]"}, {"Ally", R"(["Ally"])"}};
  for (const Case& c : cases) {
    HitRecorder* target = AddTarget(std::string("T_") + c.targetTag, c.targetTag, {0, 0, 5});
    GameObject* bullet = pool->Instantiate(Bullet(c.ignoreTags), {0, 0, 0}, Quat(1, 0, 0, 0));
    // In 0.5 s the bullet covers 25 units, far past the target at 5, while its Lifetime of 3 s has
    // not run out. Being still active therefore means the contact was ignored.
    RunFor(0.5);
    EXPECT_TRUE(target->hits.empty()) << c.targetTag;
    EXPECT_TRUE(bullet->GetComponent<ObjectPool>()->Active) << c.targetTag;  // flies on
    EXPECT_TRUE(bullet->activeSelf());
    // The bullet is returned and the target destroyed so that neither stands in the path of the
    // next case; the extra frame completes the destruction.
    bullet->GetComponent<ObjectPool>()->OnDestroyed();
    rt_.Destroy(&target->gameObject());
    Frames(1);
  }
}

TEST_F(ProjectileTest, IgnoringTheOwnerSparesItsOwnTreeButNotEnemiesUnderTheSameRoot) {
  // The player's drone and the level's enemies share one root (Levels_Manager).
  GameObject* level = rt_.CreateObject("Levels_Manager");
  GameObject* drone = rt_.CreateObject("PlayerDrone");
  drone->transform().SetParent(&level->transform(), false);
  drone->AddComponent<BoxCollider>()->size = Vec3(1.0f);
  GameObject* gunPart = rt_.CreateObject("GunHousing");
  gunPart->transform().SetParent(&drone->transform(), false);
  // The housing spans z 2.5 to 3.5, directly between the bullet's start at 1 and the soldier at
  // 10, so a missing ignore would stop the shot here.
  gunPart->transform().SetLocalPosition({0, 0, 3});
  gunPart->AddComponent<BoxCollider>()->size = Vec3(1.0f);
  HitRecorder* enemy = AddTarget("Soldier", "Enemy", {0, 0, 10});
  enemy->transform().SetParent(&level->transform(), true);
  Frames(1);

  GameObject* bullet = pool->Instantiate(Bullet(), {0, 0, 1}, Quat(1, 0, 0, 0));
  auto* dmg = bullet->GetComponent<Damage>();
  dmg->Owner = drone;
  // Setting Owner only names who gets the credit for a hit; this call sets up the ignored
  // collisions. It must cover the drone's children but not climb to the shared root, or the
  // soldier would be ignored as well.
  dmg->IgnoreSelf(drone);
  ScenePhysics& physics = rt_.Get<ScenePhysics>();
  Collider* shot = bullet->GetComponent<Collider>();
  EXPECT_TRUE(physics.IsIgnoringCollision(shot, gunPart->GetComponent<Collider>()));
  EXPECT_FALSE(physics.IsIgnoringCollision(shot, enemy->GetComponent<Collider>()));
  RunFor(0.5);  // flies through the drone's own housing and strikes the soldier
  ASSERT_EQ(enemy->hits.size(), 1u);
  EXPECT_EQ(enemy->hits[0].Owner.get(), drone);
}

TEST_F(ProjectileTest, BlastDamagesWithinDamageRadiusPushesWithinExplosionRadiusAndSparesTheOwner) {
  const TemplateRef bomb = MakeTemplate("bomb", R"({"name": "Bomb", "tag": "Bullet", "components": [
      {"type": "SphereCollider", "fields": {"radius": 0.2}}, {"type": "ObjectPool"},
      {"type": "Damage", "fields": {"Damage": 70, "Explosive": true, "DamageRadius": 20, "ExplosionRadius": 10,
                                    "ExplosionForce": 400, "Effect": [null]}}]})");
  // The distances separate the two radii: 5 is inside both, 15 is inside DamageRadius 20 but
  // outside ExplosionRadius 10, and 25 is outside both. The boxes reach only 1 unit from their
  // centres, so measuring to the surface would give the same outcome.
  HitRecorder* nearBody = AddTarget("Near", "Enemy", {5, 0, 0}, true);
  HitRecorder* midBody = AddTarget("Mid", "Enemy", {15, 0, 0}, true);
  HitRecorder* far = AddTarget("Far", "Enemy", {0, 0, 25});
  // The owner and the ally both stand 3 units away, well inside the blast, so only the owner check
  // and IgnoreTag can spare them.
  HitRecorder* owner = AddTarget("Owner", "Player", {0, 3, 0});
  HitRecorder* friendly = AddTarget("Friend", "Ally", {-3, 0, 0});
  GameObject* shot = pool->Instantiate(bomb, {0, 0, 0}, Quat(1, 0, 0, 0));
  auto* dmg = shot->GetComponent<Damage>();
  dmg->Owner = &owner->gameObject();
  dmg->IgnoreTag = {"Ally"};
  dmg->Active(shot->transform().position());

  ASSERT_EQ(nearBody->hits.size(), 1u);
  EXPECT_EQ(nearBody->hits[0].Damage, 70);  // no falloff with distance
  EXPECT_EQ(nearBody->hits[0].Owner.get(), &owner->gameObject());
  EXPECT_EQ(midBody->hits.size(), 1u);
  EXPECT_TRUE(far->hits.empty());
  EXPECT_TRUE(owner->hits.empty());
  EXPECT_TRUE(friendly->hits.empty());
  // No frame runs between the blast and this check, so the push must change the velocity
  // immediately.
  EXPECT_GT(nearBody->GetComponent<Rigidbody>()->velocity().x, 0.1f);
  EXPECT_EQ(midBody->GetComponent<Rigidbody>()->velocity(), Vec3(0.0f));
  EXPECT_FALSE(shot->activeSelf());
}

class MissileTest : public ProjectileTest {
 protected:
  // A seeking missile that stands still (no body) facing +z.
  MoverMissile* Missile(bool seeker) {
    // Without a body the missile keeps its place, so range and angle depend only on where a test
    // puts its enemies. LifeTime 30 keeps it from detonating during these short runs.
    const TemplateRef t = MakeTemplate("missile", std::string(R"({"name": "Missile", "components": [
        {"type": "MoverMissile", "fields": {"Seeker": )") + (seeker ? "true" : "false") +
                                          R"(, "Damping": 0, "LifeTime": 30}}]})");
    return rt_.Instantiate(t, {0, 0, 0}, Quat(1, 0, 0, 0))->GetComponent<MoverMissile>();
  }
  GameObject* Enemy(const Vec3& at) {
    GameObject* e = rt_.CreateObject("Enemy");
    e->tag = "Enemy";
    e->transform().SetLocalPosition(at);
    return e;
  }
};

TEST_F(MissileTest, SeekerFirstSearchesOnItsFortySecondFrame) {
  GameObject* enemy = Enemy({0, 0, 30});
  // A first request returns null, so without this call the missile's first search would come back
  // empty and the lock would be late.
  WeaponSystem::Finder(rt_)->FindTargetTag("Enemy");  // the finder already knows the tag
  MoverMissile* m = Missile(true);
  // The counter rises by one per frame and reaches 41 without a search; the next frame searches,
  // locks the target and sets the counter back to 0.
  Frames(41);
  EXPECT_FALSE(m->Target);
  EXPECT_EQ(m->timetorock, 41);
  Frames(1);
  EXPECT_EQ(m->Target.get(), enemy);
  EXPECT_TRUE(m->locked);
  EXPECT_EQ(m->timetorock, 0);
}

TEST_F(MissileTest, SearchSkipsTargetsOutsideItsConeOrRange) {
  Enemy({0, 0, 80});  // beyond DistanceLock 70
  Enemy({30, 0, 5});  // outside the cone
  GameObject* near = Enemy({2, 0, 40});
  // Both remaining candidates are ahead and in range, at about 40 and 20 units. The closer one is
  // created last, so taking the first match would fail the test.
  GameObject* nearest = Enemy({-1, 0, 20});
  WeaponSystem::Finder(rt_)->FindTargetTag("Enemy");
  MoverMissile* m = Missile(true);
  Frames(42);
  EXPECT_EQ(m->Target.get(), nearest);
  (void)near;
}

TEST_F(MissileTest, TargetLeavingTheConeIsDropped) {
  struct Case {
    Vec3 at;
    bool kept;
  };
  // All four positions are about 10 units away, so only the angle from +z differs: 0, 30, about 70
  // and 180 degrees. The edge of the cone must lie between 30 and 70.
  const Case cases[] = {{{0, 0, 10}, true}, {{5, 0, 8.66f}, true}, {{9.4f, 0, 3.4f}, false}, {{0, 0, -10}, false}};
  for (const Case& c : cases) {
    GameObject* enemy = Enemy(c.at);
    // The seeker is off, so a dropped target cannot be picked up again by a search before the
    // check.
    MoverMissile* m = Missile(false);
    Frames(1);
    m->Target = enemy;
    Frames(1);
    EXPECT_EQ(static_cast<bool>(m->Target), c.kept) << c.at.x << "," << c.at.z;
    rt_.Destroy(&m->gameObject());
    rt_.Destroy(enemy);
    Frames(1);
  }
}

TEST_F(MissileTest, MissileSetsOffItsDamageHalfASecondBeforeItsLifetime) {
  const TemplateRef t = MakeTemplate("rocket", R"({"name": "Rocket", "components": [
      {"type": "SphereCollider", "fields": {"radius": 0.2}},
      {"type": "MoverMissile", "fields": {"LifeTime": 2}},
      {"type": "Damage", "fields": {"Explosive": true, "DamageRadius": 5, "ExplosionRadius": 5, "Damage": 30}}]})");
  HitRecorder* enemy = AddTarget("Tank", "Enemy", {0, 0, 3});
  Ref<GameObject> rocket = rt_.Instantiate(t, {0, 0, 0}, Quat(1, 0, 0, 0));
  // Detonation is due at 2 - 0.5 = 1.5 s, so the checks at 1.4 s and 1.6 s enclose it. The rocket
  // has no body and stays at the origin, which keeps the tank at 3 within the radius of 5.
  RunFor(1.4);
  EXPECT_TRUE(enemy->hits.empty());
  RunFor(0.2);
  ASSERT_EQ(enemy->hits.size(), 1u);
  EXPECT_EQ(enemy->hits[0].Damage, 30);
  Frames(1);
  EXPECT_FALSE(rocket);  // not pooled: destroyed at detonation
}

TEST_F(MissileTest, UpgradeSwitchTakesTheAccelerationFromTheDronesRocketSpeed) {
  // Stand-ins registered as the services initializer and the drone upgrades (never started).
  GameObject* services = rt_.CreateObject("Services");
  // The object is made inactive before its components are added, so their own start code does not
  // run and the values and instances set here by hand stay in place.
  services->SetActive(false);
  auto* cloud = services->AddComponent<CloudInitializer>();
  cloud->IsUpgrationShown = true;
  rt_.GetStatics<CloudInitializer::Statics>().instance = cloud;
  auto* upgrade = services->AddComponent<DroneUpgrade>();
  upgrade->Rocketspeed = 5;
  // Both instances must be registered before the missile's first frame, because it reads the
  // switch and the rocket speed at its start.
  rt_.GetStatics<DroneUpgrade::Statics>().Instance = upgrade;

  const TemplateRef t = MakeTemplate("rocket", R"({"name": "Rocket", "components": [
      {"type": "Rigidbody", "fields": {"useGravity": false}},
      {"type": "MoverMissile", "fields": {"Speed": 100, "SpeedMax": 104, "Noise": [0, 0, 0], "LifeTime": 30}}]})");
  auto* m = rt_.Instantiate(t, {0, 0, 0}, Quat(1, 0, 0, 0))->GetComponent<MoverMissile>();
  Frames(1);  // start
  EXPECT_TRUE(m->IsUpgrationShown);
  EXPECT_FLOAT_EQ(m->SpeedMult, 5.0f);
  // The first frame may already have added some speed, so the gain is measured from here and not
  // from the template's 100.
  const float before = m->Speed;
  RunFor(0.5);
  // An acceleration of 5 over 0.5 s adds 2.5; the tolerance is just over one 0.02 s step, which
  // adds 0.1.
  EXPECT_NEAR(m->Speed - before, 2.5f, 0.11f);
  RunFor(1.0);
  // Without the limit, 1.5 s at 5 per second would bring the speed to about 107.5.
  EXPECT_NEAR(m->Speed, 104.0f, 0.11f);  // stops at SpeedMax (within one step)
  // The body's velocity is Speed scaled by the 0.02 s step, about 2.08 here, not Speed itself.
  // Zero Noise keeps the flight along z.
  EXPECT_NEAR(m->GetComponent<Rigidbody>()->velocity().z, m->Speed * 0.02f, 0.2f);
}

}  // namespace
}  // namespace dovra::testing_projectiles
