// The enemy shooter: firing rhythm and reloads, walking a path, the end of the level, and
// target switching when a drone dies.
#include <vector>

#include <gtest/gtest.h>

#include "engine/spline/spline.h"
#include "game/drone/player_health.h"
#include "game/enemies/ai_shooter.h"
#include "tests/game/enemies/enemy_test_support.h"
#include "tests/game/level/level_test_scene.h"

namespace dovra {
namespace {

using testing::CountNamed;
using testing::EnemyRuntimeDef;
using testing::InlineTemplate;
using testing::Step;

// The pointers refer to objects owned by the Runtime passed to MakeUnit, so a Unit is usable only
// while that Runtime lives.
struct Unit {
  GameObject* obj;
  AIShooter* shooter;
  GameObject* target;
};

// Builds a guard with no path, a magazine of three, a two-second reload and one second between
// shots; the shot times expected in the tests follow from these numbers. The caller still has to
// give it a target and call Active() before it fires.
Unit MakeUnit(Runtime& rt, Vec3 targetAt = Vec3(0.0f, 10.0f, 30.0f)) {
  Unit u{};
  u.target = rt.CreateObject("Target");
  u.target->transform().SetPosition(targetAt);
  u.obj = rt.CreateObject("Unit");
  // The object stays inactive while the component is added and its fields are filled, so
  // activation finds the muzzle, template and magazine size already set.
  u.obj->SetActive(false);
  GameObject* muzzle = rt.CreateObject("Muzzle", &u.obj->transform());
  muzzle->transform().SetLocalPosition(Vec3(0.0f, 1.5f, 0.5f));
  u.shooter = u.obj->AddComponent<AIShooter>();
  u.shooter->gunMuzzle = muzzle;
  u.shooter->bulletTemplate = InlineTemplate("Shot", {});
  u.shooter->MaxBullets = 3;
  u.shooter->ReloadTime = 2.0f;
  u.shooter->fireRate = 1.0f;
  u.obj->SetActive(true);
  return u;
}

// Times (s since release) at which the unit fired, over `seconds`.
// `magazine` gets the rounds left at each time of `samples`.
std::vector<double> ShotTimes(Runtime& rt, AIShooter* s, double seconds, std::vector<int>* magazine = nullptr,
                              std::vector<double> samples = {}) {
  std::vector<double> times;
  const double start = rt.time().time;
  // Starting from the current count keeps shots fired before the call out of the result, so a test
  // can measure several windows in a row.
  int seen = s->shotsFired();
  // The small tolerance keeps a rounding error at the end of the window from adding one more
  // frame.
  while (rt.time().time - start < seconds - 1e-9) {
    rt.Frame(1.0 / 64.0);  // exact in binary: no drift of the accumulated frame times
    const double now = rt.time().time - start;
    // A time is noted when the count changed during the frame, so two shots within one frame would
    // give a single entry.
    if (s->shotsFired() != seen) times.push_back(now);
    seen = s->shotsFired();
    // A sample matches the frame less than half a frame away from it, so a sample lying on a frame
    // boundary is read once.
    for (double at : samples)
      if (magazine && std::abs(now - at) < 0.5 / 64.0) magazine->push_back(s->Bullet);
  }
  return times;
}

// Three shots at 1, 2 and 3 s empty the magazine, the reload of 2 s fills it at 5 s, and one more
// interval puts the fourth shot at 6 s. The window of 6.5 s closes before a fifth shot at 7 s.
TEST(AIShooter, FiresAtOneTwoThreeSecondsAndRefillsAtFive) {
  Runtime rt(EnemyRuntimeDef());
  Unit u = MakeUnit(rt);
  u.shooter->SetTarget(u.target);
  u.shooter->Active();
  EXPECT_TRUE(u.shooter->IsReadyFire) << "a unit without a path is ready at once";
  std::vector<int> magazine;
  // At 64 frames a second the samples are frames 318 and 322, two frames on either side of the
  // refill at frame 320, hence 0 rounds and then 3.
  const std::vector<double> times = ShotTimes(rt, u.shooter, 6.5, &magazine, {4.96875, 5.03125});
  ASSERT_EQ(times.size(), 4u);
  EXPECT_NEAR(times[0], 1.0, 0.02);
  EXPECT_NEAR(times[1], 2.0, 0.02);
  EXPECT_NEAR(times[2], 3.0, 0.02);
  EXPECT_NEAR(times[3], 6.0, 0.02) << "the next shot follows one interval after the refill";
  EXPECT_EQ(magazine, (std::vector<int>{0, 3}));
  EXPECT_EQ(CountNamed(rt, "Shot"), 4);
}

TEST(AIShooter, WithoutTargetOrTemplateTheRhythmRulesWhatIsSpawned) {
  Runtime rt(EnemyRuntimeDef());
  Unit u = MakeUnit(rt);
  u.shooter->Active();
  EXPECT_TRUE(ShotTimes(rt, u.shooter, 2.5).empty()) << "no target: never shoots";
  u.shooter->SetTarget(u.target);
  u.shooter->bulletTemplate = {};
  // Three shots fit into 3.5 s only if the magazine was still full when the target arrived, so the
  // 2.5 s without a target must not have used a round.
  EXPECT_EQ(ShotTimes(rt, u.shooter, 3.5).size(), 3u) << "shots are counted without a template";
  EXPECT_EQ(u.shooter->Bullet, 0);
  EXPECT_EQ(CountNamed(rt, "Shot"), 0);
}

TEST(AIShooter, BulletLeavesTheMuzzleAimedAtTheTarget) {
  Runtime rt(EnemyRuntimeDef());
  // The target has the height and depth of the muzzle, 1.5 and 0.5, so the aim runs along +x and
  // the shot's forward.x must be 1.
  Unit u = MakeUnit(rt, Vec3(30.0f, 1.5f, 0.5f));
  u.shooter->SetTarget(u.target);
  u.shooter->Active();
  // Stops just after the first shot at 1 s. The shot flies level, so its height still shows where
  // it left, even after a few frames of flight.
  Step(rt, 1.05);
  GameObject* shot = nullptr;
  for (GameObject* r : rt.Roots())
    if (r->name == "Shot") shot = r;
  ASSERT_NE(shot, nullptr);
  EXPECT_NEAR(shot->transform().position().y, 1.5f, 1e-4f);
  EXPECT_NEAR(shot->transform().forward().x, 1.0f, 1e-4f);
}

TEST(AIShooter, WalkerReachesTheEndOfAFiftyMetrePathAtTenSecondsAndTurns) {
  Runtime rt(EnemyRuntimeDef());
  // The target stands 20 m to the +x side of the path's end, so walking along +z and facing the
  // target differ by a right angle and the turn can be measured.
  Unit u = MakeUnit(rt, Vec3(20.0f, 0.0f, 50.0f));
  GameObject* pathObj = rt.CreateObject("Path");
  auto* path = pathObj->AddComponent<Spline>();
  path->points = {Vec3(0.0f), Vec3(0.0f, 0.0f, 25.0f), Vec3(0.0f, 0.0f, 50.0f)};
  u.shooter->spline = path;
  u.shooter->SetTarget(u.target);
  u.shooter->IsMoveOnSpline = true;
  u.shooter->Active();
  EXPECT_NEAR(u.shooter->splineLength, 50.0f, 1e-3f);
  EXPECT_FALSE(u.shooter->IsReadyFire);
  // The walk of 50 m in 10 s means 5 m/s, so 9.9 s give 49.5 m. The tolerance of 0.15 m covers one
  // frame of 0.02 s, which is 0.1 m.
  Step(rt, 9.9);
  EXPECT_TRUE(u.shooter->IsMoveOnSpline);
  EXPECT_NEAR(u.obj->transform().position().z, 49.5f, 0.15f);
  EXPECT_NEAR(u.obj->transform().forward().z, 1.0f, 1e-3f);
  EXPECT_EQ(u.shooter->shotsFired(), 0);
  // Seven frames bring the time to 10.04 s, just past the arrival.
  Step(rt, 0.14);
  EXPECT_FALSE(u.shooter->IsMoveOnSpline);
  EXPECT_TRUE(u.shooter->IsReadyFire);
  EXPECT_NEAR(u.obj->transform().position().z, 50.0f, 1e-3f);
  Step(rt, 0.6);
  EXPECT_NEAR(u.obj->transform().forward().x, 1.0f, 1e-3f) << "faces the target after 0.5 s";
  // The time is now about 11.14 s, one interval after the arrival at 10 s but less than one after
  // the end of the turn at 10.5 s. The shot therefore shows that the firing interval does not wait
  // for the turn.
  Step(rt, 0.5);
  EXPECT_EQ(u.shooter->shotsFired(), 1);
}

TEST(AIShooter, EndOfTheLevelStopsEveryShooterForGood) {
  testing::LevelTestScene scene;
  GameManager* gm = scene.AddController();
  Runtime& rt = scene.rt;
  Unit walker = MakeUnit(rt);
  GameObject* pathObj = rt.CreateObject("Path");
  auto* path = pathObj->AddComponent<Spline>();
  // At 5 m/s a path of 100 m takes 20 s, so the walker is still on its way when the level ends and
  // stopping it makes a difference.
  path->points = {Vec3(0.0f), Vec3(0.0f, 0.0f, 100.0f)};
  walker.shooter->spline = path;
  walker.shooter->IsMoveOnSpline = true;
  walker.shooter->SetTarget(walker.target);
  walker.shooter->Active();
  Unit guard = MakeUnit(rt);
  guard.shooter->SetTarget(guard.target);
  guard.shooter->Active();
  Step(rt, 1.5);
  ASSERT_EQ(guard.shooter->shotsFired(), 1);
  gm->LevelCompleted(false);
  // Read after the end of the level and before the next frame, so movement in the following 5 s
  // would show as a difference.
  const float z = walker.obj->transform().position().z;
  Step(rt, 5.0);
  for (const Unit* u : {&walker, &guard}) {
    EXPECT_TRUE(u->shooter->IsDead);
    EXPECT_FALSE(u->shooter->IsMoveOnSpline);
  }
  EXPECT_FLOAT_EQ(walker.obj->transform().position().z, z);
  EXPECT_EQ(walker.shooter->shotsFired(), 0);
  EXPECT_EQ(guard.shooter->shotsFired(), 1);
}

struct SwitchCase {
  bool targetAlive;
  bool target1Active;
  const char* expected;  // "Target", "Wingman", "Drone" or "" (stopped)
};

// The choices are tried in the order target, Target1, Target2. A target with health 0 is passed
// over, and so is an inactive Target1: with both ruled out, the third case ends at the drone.
TEST(AIShooter, SwitchesToTheFirstLiveChoiceWhenADroneDies) {
  const SwitchCase cases[] = {
      {true, true, "Target"}, {false, true, "Wingman"}, {false, false, "Drone"}};
  for (const SwitchCase& c : cases) {
    Runtime rt(EnemyRuntimeDef());
    Unit u = MakeUnit(rt);
    auto* targetHealth = u.target->AddComponent<PlayerHealth>();
    targetHealth->health = c.targetAlive ? 50 : 0;
    GameObject* wingman = rt.CreateObject("Wingman");
    wingman->SetActive(c.target1Active);
    GameObject* drone = rt.CreateObject("Drone");
    u.shooter->IsTargetSwitch = true;
    u.shooter->target = u.target;
    u.shooter->Target1 = wingman;
    u.shooter->Target2 = drone;
    u.shooter->SetTarget(drone);  // ignored by a switching unit
    EXPECT_EQ(u.shooter->target.get(), u.target);
    rt.Frame(0.02);
    // The event is raised by hand and no damage is dealt, so the health set above is what decides
    // whether the first choice counts as alive.
    PlayerHealth::statics(rt).PlayerDieEvent.Raise(targetHealth);
    ASSERT_NE(u.shooter->target.get(), nullptr);
    EXPECT_EQ(u.shooter->target->name, c.expected);
    EXPECT_FALSE(u.shooter->IsDead);
  }
}

TEST(AIShooter, SwitchingUnitWithNoLiveChoiceStops) {
  Runtime rt(EnemyRuntimeDef());
  Unit u = MakeUnit(rt);
  u.shooter->IsTargetSwitch = true;
  // Target1 and Target2 are left unset too, so the switch finds nothing to aim at. The event also
  // carries a null sender here, which the handler has to accept.
  u.shooter->target = nullptr;
  u.shooter->Active();
  rt.Frame(0.02);
  PlayerHealth::statics(rt).PlayerDieEvent.Raise(nullptr);
  EXPECT_TRUE(u.shooter->IsDead);
  u.shooter->Active();
  EXPECT_FALSE(u.shooter->IsDead) << "a new release revives it";
}

}  // namespace
}  // namespace dovra
