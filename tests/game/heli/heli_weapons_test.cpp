/*
 * Runs the helicopter weapons in real runtimes, stepped 0.02 s at a time, and checks what is left
 * in the scene: gun volleys, missile lock-on and launch, impact effects, damage and the AI's
 * weapons. LauncherScene and HitScene build the shared setups, and the tests then push keys, set
 * fields or call methods and step time. Objects whose components need filled fields are built
 * inactive and activated last. Objects that may vanish are held through Ref, which turns false
 * when they go, and spawned templates are counted by name.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/box_collider.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/camera.h"
#include "engine/audio/audio_listener.h"
#include "game/heli/ai_weapons.h"
#include "game/heli/body_explosion.h"
#include "game/heli/bullet_mover.h"
#include "game/heli/camera_manager.h"
#include "game/heli/destroy_bullet.h"
#include "game/heli/explosion_force.h"
#include "game/heli/gun_controller.h"
#include "game/heli/missile_launcher.h"
#include "game/heli/missile_mover.h"
#include "game/heli/timed_removal.h"
#include "tests/game/heli/heli_test_support.h"

namespace dovra {
namespace {

using testing::AddGround;
using testing::AiHeli;
using testing::Frames;
using testing::HeliRuntimeDef;
using testing::InlineTemplate;
using testing::Seconds;

// Walks the tree from every root down through the children and counts exact name matches. Objects
// already marked destroyed are left out, even if they can still be reached.
int CountNamed(Runtime& rt, const std::string& name) {
  int n = 0;
  // A std::function rather than auto, because the lambda calls itself by name.
  std::function<void(GameObject&)> walk = [&](GameObject& g) {
    if (g.name == name && !g.destroyed()) ++n;
    for (Transform* c : g.transform().children()) walk(c->gameObject());
  };
  for (GameObject* r : rt.Roots()) walk(*r);
  return n;
}

TEST(HeliGun, HoldingFireSpinsUpForGunDelayTimeThenFiresAVolleyEveryFireDelta) {
  Runtime rt(HeliRuntimeDef());
  GameObject* gunObj = rt.CreateObject("Gun");
  // Inactive until the template and both spawn points are in place, so that the gun is not
  // activated half set up.
  gunObj->SetActive(false);
  auto* gun = gunObj->AddComponent<VrGunController>();
  gun->UseMouse = false;
  gun->projectile = InlineTemplate("Round", {{"name", "Round"}});
  for (int i = 0; i < 2; ++i) {
    GameObject* sp = rt.CreateObject("Spawn" + std::to_string(i), &gunObj->transform());
    sp->transform().SetLocalPosition(Vec3(float(i), 0, 1));
    gun->SpawnPoints.emplace_back(sp);
  }
  gunObj->SetActive(true);
  rt.Get<Input>().PushKey("LeftControl", true);  // "Fire1"
  std::vector<double> volleys;
  int seen = 0;
  for (int i = 0; i < 500; ++i) {  // 10 s
    rt.Frame(0.02);
    const int now = CountNamed(rt, "Round");
    // Only a rise in the count marks a volley. The value kept in seen follows the count down as
    // well, so rounds that disappear do not hide a later volley.
    if (now > seen) {
      EXPECT_EQ(now - seen, 2) << "a volley is one round per spawn point";
      volleys.push_back(rt.time().time);
    }
    seen = now;
  }
  ASSERT_GE(volleys.size(), 8u);
  EXPECT_GT(volleys.front(), gun->GunDelayTime);
  // The first volley may come up to one fireDelta after the spin-up; 0.05 allows two and a half
  // frames on top.
  EXPECT_LT(volleys.front(), gun->GunDelayTime + gun->fireDelta + 0.05);
  // A volley is only noticed at the end of a frame, so an interval can be off by one frame of 0.02
  // s; the last 0.001 covers rounding.
  for (size_t i = 1; i < volleys.size(); ++i) EXPECT_NEAR(volleys[i] - volleys[i - 1], gun->fireDelta, 0.021);
  EXPECT_FLOAT_EQ(gun->RotorSpeed, 50.0f);
  rt.Get<Input>().PushKey("LeftControl", false);
  Frames(rt, 1);
  // One frame after release, delaytime is back at zero while the rotor has lost a single RotorMul,
  // so a new burst needs the whole delay again although the rotor is still turning.
  EXPECT_FLOAT_EQ(gun->delaytime, 0.0f);
  EXPECT_FLOAT_EQ(gun->RotorSpeed, 50.0f - gun->RotorMul);
}

// A launcher with a lock-on sensor, a camera switcher with two cameras and missiles of the
// given types, all on a helicopter body on layer 8; a target box ahead of the sensor.
struct LauncherScene {
  // Declared first, because the pointers below refer to objects that live in this runtime.
  Runtime rt{HeliRuntimeDef()};
  GameObject* heli = nullptr;
  VrMissileLauncher* launcher = nullptr;
  VrCameraManager* cams = nullptr;
  GameObject* sensor = nullptr;
  GameObject* targetA = nullptr;
  GameObject* targetB = nullptr;
  std::vector<VrMissileMover*> missiles;

  explicit LauncherScene(std::vector<VrMissileMover::MissileType> types) {
    for (int i = 0; i < 2; ++i) {
      GameObject* cam = rt.CreateObject("Cam" + std::to_string(i));
      cam->AddComponent<Camera>();
      cam->AddComponent<AudioListener>();
    }
    GameObject* cm = rt.CreateObject("CameraManager");
    // The switcher is activated only after its camera list is filled.
    cm->SetActive(false);
    cams = cm->AddComponent<VrCameraManager>();
    cams->_Camera = {rt.Find("Cam0"), rt.Find("Cam1")};
    cm->SetActive(true);

    heli = rt.CreateObject("Heli");
    heli->layer = 8;
    heli->SetActive(false);
    // Without gravity the body stays at the origin, which the target positions and headings in the
    // tests rely on.
    heli->AddComponent<Rigidbody>()->useGravity = false;
    heli->AddComponent<BoxCollider>();
    GameObject* l = rt.CreateObject("Launcher", &heli->transform());
    launcher = l->AddComponent<VrMissileLauncher>();
    launcher->_missiletype = VrMissileLauncher::MissileType::LockTarget;
    launcher->Cammanager = cams;
    sensor = rt.CreateObject("Sensor", &heli->transform());
    sensor->transform().SetLocalPosition(Vec3(0, 0, 2));
    sensor->AddComponent<Camera>();
    sensor->AddComponent<AudioListener>();
    launcher->MissileSensorStartpoint = sensor;
    for (size_t i = 0; i < types.size(); ++i) {
      GameObject* m = rt.CreateObject("Missile" + std::to_string(i), &l->transform());
      // Missiles sit 1 m apart from x = 3 on. With a radius of 0.3 m their triggers leave a gap of
      // 0.4 m.
      m->transform().SetLocalPosition(Vec3(3.0f + float(i), 0, 0));
      m->transform().SetLocalRotation(EulerToQuat(Vec3(90, 0, 0)));  // flight axis (up) forward
      auto* mrb = m->AddComponent<Rigidbody>();
      mrb->isKinematic = true;
      auto* sc = m->AddComponent<SphereCollider>();
      sc->isTrigger = true;
      sc->radius = 0.3f;
      auto* mm = m->AddComponent<VrMissileMover>();
      mm->_MissileType = types[i];
      m->AddComponent<VrExplosionForce>();
      missiles.push_back(mm);
    }
    heli->SetActive(true);
    // TargetA is straight ahead of the sensor and TargetB 30 m above it. The 6 m boxes span y from
    // -3 to 3 and from 27 to 33, so pitching the helicopter up is enough to change from one to the
    // other.
    targetA = AddTarget("TargetA", Vec3(0, 0, 60));
    targetB = AddTarget("TargetB", Vec3(0, 30, 60));
  }
  GameObject* AddTarget(const std::string& name, Vec3 at) {
    GameObject* t = rt.CreateObject(name);
    t->transform().SetLocalPosition(at);
    t->AddComponent<BoxCollider>()->size = Vec3(6.0f);
    return t;
  }
  // One frame with the key down and one with it up, so that the next press of the same key starts
  // from a released state. Each call costs 0.04 s of game time, which also counts towards a lock.
  void Press(const char* key) {
    rt.Get<Input>().PushKey(key, true);
    Frames(rt, 1);
    rt.Get<Input>().PushKey(key, false);
    Frames(rt, 1);
  }
  // Reads through plain pointers, so call it only while all the missiles still exist.
  int Launched() const {
    int n = 0;
    for (auto* m : missiles) n += m->Used ? 1 : 0;
    return n;
  }
};

TEST(HeliLauncher, StingerLocksAfterTwoSecondsOnOneTargetAndStartsAgainOnAnother) {
  using T = VrMissileMover::MissileType;
  LauncherScene s({T::LockTarget});
  Frames(s.rt, 1);
  EXPECT_FALSE(s.sensor->GetComponent<Camera>()->enabled());
  s.Press("Tab");
  EXPECT_TRUE(s.launcher->FireStinger);
  EXPECT_TRUE(s.cams->Halt);
  EXPECT_TRUE(s.sensor->GetComponent<Camera>()->enabled());
  EXPECT_FALSE(s.rt.Find("Cam0")->GetComponent<Camera>()->enabled());
  // Still short of two seconds: with the two frames of the key press, TargetA has been in view for
  // about 1.54 s.
  Seconds(s.rt, 1.5);
  EXPECT_FALSE(s.launcher->Locked);
  EXPECT_EQ(s.launcher->previoustarget.get(), s.targetA);
  // Onto another object: the count starts again.
  s.heli->transform().SetRotation(LookRotation(Vec3(0, 30, 58)));
  // The new heading meets TargetB's front face, z = 57, at about y = 29.5, inside the box's 27 to
  // 33. Two frames can add only 0.04 s to the new count, so a timer below 0.05 shows that the time
  // spent on TargetA was dropped.
  Frames(s.rt, 2);
  EXPECT_EQ(s.launcher->previoustarget.get(), s.targetB);
  EXPECT_LT(s.launcher->timer, 0.05f);
  Seconds(s.rt, 2.1);
  EXPECT_TRUE(s.launcher->Locked);
  // Switching the camera is ignored while the sensor view is on.
  s.rt.Get<Input>().PushKey("PageUp", true);
  Frames(s.rt, 1);
  // With Cam0 in use currentcam reads 1, so this value means that no switch took place. PageUp
  // stays down from here on, and Cam0 must still be the camera that comes back.
  EXPECT_EQ(s.cams->currentcam, 1);
  // Toggling back gives the switcher its camera again.
  s.Press("Tab");
  EXPECT_FALSE(s.cams->Halt);
  EXPECT_TRUE(s.rt.Find("Cam0")->GetComponent<Camera>()->enabled());
  EXPECT_FALSE(s.sensor->GetComponent<Camera>()->enabled());
}

TEST(HeliLauncher, LaunchKeyWithoutAMissileOfTheModesTypeLaunchesNothing) {
  using T = VrMissileMover::MissileType;
  {
    LauncherScene s({T::LockTarget, T::LockTarget});  // plain mode needs a None missile
    Frames(s.rt, 1);
    s.Press("[");
    EXPECT_EQ(s.Launched(), 0);
    // A refused launch leaves both missiles in the list. A successful one takes its missile out,
    // as the end of the second block shows.
    EXPECT_EQ(s.launcher->Missiles.size(), 2u);
  }
  {
    LauncherScene s({T::None});  // stinger mode needs a lock and a LockTarget missile
    Frames(s.rt, 1);
    s.Press("Tab");
    // Looks straight at TargetA for longer than the lock needs, so the refusal below comes from
    // the missile's type and not from a missing lock.
    Seconds(s.rt, 2.5);
    ASSERT_TRUE(s.launcher->Locked);
    s.Press("[");
    EXPECT_EQ(s.Launched(), 0);
    s.Press("Tab");
    s.Press("[");
    EXPECT_EQ(s.Launched(), 1);
    EXPECT_TRUE(s.launcher->Missiles.empty());
  }
}

TEST(HeliLauncher, ALockedMissileHomesOnItsTargetAndBlowsUp) {
  using T = VrMissileMover::MissileType;
  LauncherScene s({T::LockTarget});
  s.missiles[0]->BlastEffect = InlineTemplate("Blast", {{"name", "Blast"}});
  Frames(s.rt, 1);
  s.Press("Tab");
  s.heli->transform().SetRotation(LookRotation(Vec3(0, 30, 58)));
  // The turn comes right after the sensor is switched on, so the lock is made on TargetB, with 0.2
  // s to spare.
  Seconds(s.rt, 2.2);
  ASSERT_TRUE(s.launcher->Locked);
  s.Press("[");
  ASSERT_EQ(s.Launched(), 1);
  GameObject* missile = &s.missiles[0]->gameObject();
  EXPECT_EQ(s.missiles[0]->LockedTragetNode.get(), s.targetB);
  // The target moves off the line the missile left on: it has to turn to reach it.
  s.targetB->transform().SetPosition(Vec3(40, 30, 60));
  Ref<GameObject> alive(missile);
  // Allows at most 200 frames, 4 s of flight. The loop tests the Ref because the plain missile
  // pointer must not be used once the object is gone.
  for (int i = 0; i < 200 && alive; ++i) Frames(s.rt, 1);
  EXPECT_FALSE(alive) << "the missile struck something and is gone";
  EXPECT_EQ(CountNamed(s.rt, "Blast"), 1);
  GameObject* blast = s.rt.Find("Blast");
  ASSERT_NE(blast, nullptr);
  // A corner of the 6 m box is 3 * sqrt(3) = 5.2 m from its centre and the missile's radius adds
  // 0.3 m, so a strike on TargetB stays below 6. TargetA is 50 m away from it by now.
  EXPECT_LT(glm::distance(blast->transform().position(), s.targetB->transform().position()), 6.0f);
}

TEST(HeliBullet, TheFifthImpactRemovesTheOldestEffect) {
  Runtime rt(HeliRuntimeDef());
  GameObject* lim = rt.CreateObject("ImpactLimiter");
  auto* limiter = lim->AddComponent<VrOptimizeEffect>();
  std::vector<Ref<GameObject>> effects;
  for (int i = 0; i < 5; ++i) {
    GameObject* e = rt.CreateObject("Impact" + std::to_string(i));
    effects.emplace_back(e);
    limiter->AddImpact(e, Vec3(float(i), 0, 0));
    // A frame after each impact gives a removal time to take effect before the Refs are read.
    Frames(rt, 1);
  }
  EXPECT_FALSE(effects[0]);
  for (int i = 1; i < 5; ++i) EXPECT_TRUE(effects[i]) << i;
  EXPECT_EQ(limiter->Effects.size(), 4u);
  EXPECT_TRUE(limiter->Impacting);
  // The emit point follows the latest impact, here the fifth, at x = 4.
  EXPECT_EQ(limiter->emitpoint, Vec3(4, 0, 0));
  Seconds(rt, 1.0);
  EXPECT_FALSE(limiter->Impacting);  // past delayEffect
}

// An AI helicopter with a health trigger, and bullets flying into it.
struct HitScene {
  Runtime rt{HeliRuntimeDef()};
  std::unique_ptr<AiHeli> heli;
  VrBodyExplosion* health = nullptr;
  HitScene() {
    // The last argument keeps the rig inactive until the hit box and the health component are
    // added. With gravity off and the controller disabled the body stays at y = 50, the height
    // Shoot fires at.
    heli = std::make_unique<AiHeli>(rt, "Target", Vec3(0, 50, 0), 9, false);
    heli->rb->useGravity = false;
    heli->ctrl->SetEnabled(false);
    GameObject* hit = rt.CreateObject("HitBox", &heli->root->transform());
    auto* box = hit->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = Vec3(3, 3, 6);
    health = heli->root->AddComponent<VrBodyExplosion>();
    health->body = heli->rb;
    heli->root->SetActive(true);
  }
  // The bullet starts at z = -20 and the hit box begins at z = -3: 17 m at 100 m/s take 0.17 s,
  // well within the half second run here. It moves 2 m per frame, less than the box's depth of 6
  // m, so it cannot step over it.
  void Shoot(bool aiFriendly, Transform* parent = nullptr) {
    GameObject* b = rt.CreateObject("Shot", parent);
    b->SetActive(false);
    b->transform().SetPosition(Vec3(0, 50, -20));
    auto* rb = b->AddComponent<Rigidbody>();
    rb->isKinematic = true;
    auto* sc = b->AddComponent<SphereCollider>();
    sc->isTrigger = true;
    sc->radius = 0.2f;
    b->AddComponent<VrBulletMover>()->travelspeed = 100.0f;
    b->AddComponent<VrDestroyBullet>();
    b->AddComponent<VrExplosionForce>()->AIFreindly = aiFriendly;
    b->SetActive(true);
    Seconds(rt, 0.5);
  }
};

TEST(HeliHealth, ShotsCostHitImpactButTheAiSideDoesNotHurtItself) {
  HitScene s;
  Frames(s.rt, 1);
  s.Shoot(true);
  EXPECT_FLOAT_EQ(s.health->MaxHealth, 100.0f) << "an AI-friendly bullet does no damage to an AI helicopter";
  s.Shoot(false);
  EXPECT_FLOAT_EQ(s.health->MaxHealth, 50.0f);
  EXPECT_EQ(CountNamed(s.rt, "Shot"), 0) << "bullets are removed on impact";
  // The third shot takes the health from 50 to 0 and the helicopter with it, so from then on only
  // this Ref may be read, not the scene's health or root pointers.
  Ref<GameObject> heli(s.heli->root);
  s.Shoot(false);
  Frames(s.rt, 1);
  EXPECT_FALSE(heli) << "below 0.1 the helicopter is removed";
}

TEST(HeliHealth, ThePlayersHelicopterIsOnlyDeactivatedAndLeavesBlastAndDebris) {
  HitScene s;
  s.health->Player = s.heli->root;
  s.health->BlastEffect = InlineTemplate("Blast", {{"name", "Blast"}});
  s.health->ExplodedObject = {InlineTemplate("Debris", {{"name", "Debris"}, {"components", {{{"type", "VrDestroyObject"}}}}})};
  // Already below the limit of 0.1, so the explosion comes without a shot. Player is the
  // helicopter's own root, which is what turns removal into deactivation.
  s.health->MaxHealth = 0.05f;
  Frames(s.rt, 2);
  EXPECT_FALSE(s.heli->root->activeSelf());
  EXPECT_FALSE(s.heli->root->destroyed());
  EXPECT_EQ(CountNamed(s.rt, "Blast"), 1);
  EXPECT_EQ(CountNamed(s.rt, "Debris"), 1);
  GameObject* debris = s.rt.Find("Debris");
  auto* d = debris->GetComponent<VrDestroyObject>();
  EXPECT_GE(d->RotateSpeed, 0.0f);
  EXPECT_LT(d->RotateSpeed, 50.0f);
  EXPECT_FLOAT_EQ(glm::length(d->RotateAxis), 1.0f);
  // The helicopter is inactive by now, so both removals have to run without its components being
  // updated.
  Seconds(s.rt, 10.1);
  EXPECT_EQ(CountNamed(s.rt, "Blast"), 0) << "the blast is removed after 10 s";
  EXPECT_EQ(CountNamed(s.rt, "Debris"), 0) << "the debris after its LifeTime";
}

TEST(HeliHealth, ACrashCostsTheSpeedItCameInWith) {
  Runtime rt(HeliRuntimeDef());
  AddGround(rt);
  testing::PlayerHeli heli(rt, "Heli", Vec3(0, 40, 0), 8, false);
  heli.ctrl->StartOnAwake = false;  // engine off: a free fall
  GameObject* hit = rt.CreateObject("HitBox", &heli.root->transform());
  auto* box = hit->AddComponent<BoxCollider>();
  box->isTrigger = true;
  // The trigger's lower face is at -0.35 - 1.45 = -1.8, which is 0.2 m below the resting height of
  // 1.6 m. It therefore meets the ground while the body still has nearly all its speed.
  box->size = Vec3(2.4f, 2.9f, 5.2f);
  box->center = Vec3(0, -0.35f, 0);
  auto* health = heli.root->AddComponent<VrBodyExplosion>();
  health->body = heli.rb;
  health->Player = heli.root;
  heli.root->SetActive(true);
  // Falling 38.4 m takes about 2.8 s. The rest of the time is spent on the ground and must not
  // cost any more health.
  Seconds(rt, 5.0);
  // About sqrt(2 g h) = 27 m/s at the ground (the wheels 1.6 m below the centre): half of it.
  const float impact = std::sqrt(2.0f * 9.81f * (40.0f - 1.6f));
  EXPECT_NEAR(100.0f - health->MaxHealth, impact * health->healthImpact, 1.5f);
  EXPECT_TRUE(heli.root->activeSelf());
}

TEST(HeliAiWeapons, TheGunFiresAfterDelayTimeOfOpenFireAndTheLauncherReleasesMissiles) {
  Runtime rt(HeliRuntimeDef());
  AiHeli heli(rt, "Ai", Vec3(0, 50, 0), 9, false);
  heli.rb->useGravity = false;
  // Both weapons follow the controller's OpenFire flag. With the controller disabled, only the
  // test changes it.
  heli.ctrl->SetEnabled(false);
  auto* gun = heli.root->AddComponent<VrGunAI>();
  gun->AI_heli = heli.ctrl;
  gun->DelayTime = 1.0f;
  // With a travelspeed of 0 the rounds stay at the muzzle, where they can be counted.
  gun->bulletTemplate = InlineTemplate("AiRound", {{"name", "AiRound"},
                                                   {"components", {{{"type", "VrExplosionForce"}}, {{"type", "VrBulletMover"}, {"fields", {{"travelspeed", 0}}}}}}});
  GameObject* sp = rt.CreateObject("Muzzle", &heli.root->transform());
  sp->transform().SetLocalPosition(Vec3(0, 0, 5));
  gun->spawnpoints.emplace_back(sp);
  GameObject* l = rt.CreateObject("Launcher", &heli.root->transform());
  auto* ml = l->AddComponent<VrMissileLaucherAI>();
  ml->heliAI = heli.ctrl;
  ml->TargetDelay = 1.0f;
  std::vector<VrMissileMover*> ms;
  for (int i = 0; i < 2; ++i) {
    GameObject* m = rt.CreateObject("M" + std::to_string(i), &l->transform());
    auto* mm = m->AddComponent<VrMissileMover>();
    mm->_MissileType = VrMissileMover::MissileType::None;
    m->AddComponent<VrExplosionForce>();
    ms.push_back(mm);
  }
  heli.root->SetActive(true);
  Seconds(rt, 2.0);
  EXPECT_EQ(CountNamed(rt, "AiRound"), 0);
  EXPECT_FALSE(ms[0]->Used);
  heli.ctrl->OpenFire = true;
  Seconds(rt, 0.9);
  EXPECT_EQ(CountNamed(rt, "AiRound"), 0);
  // Together with the 0.9 s before, this passes the 1 s delay of both weapons by 0.1 s, or 5
  // frames. Asking for at least 4 rounds leaves one frame of slack.
  Seconds(rt, 0.2);
  const int rounds = CountNamed(rt, "AiRound");
  EXPECT_GE(rounds, 4);  // one per frame once the delay has passed
  GameObject* round = rt.Find("AiRound");
  ASSERT_NE(round, nullptr);
  EXPECT_TRUE(round->GetComponent<VrExplosionForce>()->AIFreindly);
  EXPECT_EQ(round->GetComponent<VrBulletMover>()->ParentObject.get(), heli.root);
  // Which missile goes first is left open, so the sum is checked: a little over one TargetDelay
  // has passed, and just one may be gone.
  EXPECT_EQ(ms[0]->Used + ms[1]->Used, 1);
  EXPECT_TRUE(ms[0]->GetComponent<VrExplosionForce>()->AIFreindly || ms[1]->GetComponent<VrExplosionForce>()->AIFreindly);
  heli.ctrl->OpenFire = false;
  Frames(rt, 1);
  // A cleared counter means that the next OpenFire waits the full DelayTime again.
  EXPECT_FLOAT_EQ(gun->Counter, 0.0f);
}

}  // namespace
}  // namespace dovra
