#include "engine/physics/physics_world.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>
#include <vector>

#include "engine/core/random.h"

namespace dovra {
namespace {

constexpr float kDt = 0.02f;

Quat YawDegrees(float degrees) { return glm::angleAxis(glm::radians(degrees), Vec3(0, 1, 0)); }

class PhysicsWorldTest : public ::testing::Test {
 protected:
  BodyId Static(Vec3 position, ShapeDef shape, uint64_t userId = 0, uint32_t layer = 0,
                Quat rotation = Quat(1, 0, 0, 0)) {
    return world.CreateBody({.position = position,
                             .rotation = rotation,
                             .shapes = {shape},
                             .layer = layer,
                             .userId = userId});
  }
  BodyId Ground(uint64_t userId = 100) {
    // Top face at y = 0.
    return Static({0, -0.5f, 0}, ShapeDef::Box({}, {40, 1, 40}), userId);
  }
  BodyId Ball(Vec3 position, float radius = 0.5f, uint64_t userId = 1, bool gravity = true) {
    return world.CreateBody({.type = BodyType::Dynamic,
                             .position = position,
                             .shapes = {ShapeDef::Sphere({}, radius)},
                             .useGravity = gravity,
                             .userId = userId});
  }
  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(std::lround(seconds / kDt)); ++i) world.Step(kDt);
  }

  PhysicsWorld world;
};

// --- Motion ---------------------------------------------------------------------------------

TEST_F(PhysicsWorldTest, DroppedSphereFallsUnderGravityAndRestsOnStaticBox) {
  const BodyId ground = Ground();
  const BodyId ball = Ball({0, 5, 0});
  Run(0.5f);
  // Free fall: 5 − g t²/2 at t = 0.5 s (the integrator is within a step of it).
  EXPECT_NEAR(world.GetPose(ball).position.y, 5 - 0.5f * 9.81f * 0.25f, 0.06f);
  EXPECT_NEAR(world.GetLinearVelocity(ball).y, -9.81f * 0.5f, 0.01f);

  int contactEnters = 0;
  for (int i = 0; i < 200; ++i) {
    world.Step(kDt);
    for (const ContactEvent& e : world.ContactEnters()) {
      ++contactEnters;
      EXPECT_TRUE((e.a.bodyId == ball && e.b.bodyId == ground) ||
                  (e.a.bodyId == ground && e.b.bodyId == ball));
    }
  }
  EXPECT_EQ(contactEnters, 1);
  EXPECT_NEAR(world.GetPose(ball).position.y, 0.5f, 0.03f);
  EXPECT_NEAR(glm::length(world.GetLinearVelocity(ball)), 0.0f, 0.05f);
}

TEST_F(PhysicsWorldTest, PoseOfDynamicBodyIsItsOriginNotItsCentreOfMass) {
  Ground();
  // The sphere hangs 1 m above the object's origin; the centre of mass follows the sphere.
  const BodyId body = world.CreateBody({.type = BodyType::Dynamic,
                                        .position = {2, 3, 0},
                                        .shapes = {ShapeDef::Sphere({0, 1, 0}, 0.5f)}});
  EXPECT_EQ(world.GetPose(body).position, Vec3(2, 3, 0));
  EXPECT_NEAR(world.GetCenterOfMass(body).y, 1.0f, 1e-5f);
  EXPECT_NEAR(world.GetWorldCenterOfMass(body).y, 4.0f, 1e-5f);
  Run(3);
  EXPECT_NEAR(world.GetPose(body).position.y, -0.5f, 0.03f);
  EXPECT_NEAR(world.GetPose(body).position.x, 2.0f, 0.01f);
}

TEST_F(PhysicsWorldTest, KinematicBodyFollowsSetPoseAndMovesWithThatVelocity) {
  const BodyId body = world.CreateBody({.type = BodyType::Kinematic,
                                        .position = {0, 2, 0},
                                        .shapes = {ShapeDef::Box({}, {1, 1, 1})}});
  Run(0.5f);
  EXPECT_EQ(world.GetPose(body).position, Vec3(0, 2, 0));  // no gravity on kinematic bodies

  const Quat turned = YawDegrees(90);
  world.SetPose(body, {1, 2, 0}, turned);
  EXPECT_EQ(world.GetPose(body).position, Vec3(1, 2, 0));
  world.Step(kDt);
  const Pose pose = world.GetPose(body);
  EXPECT_NEAR(glm::length(pose.position - Vec3(1, 2, 0)), 0.0f, 1e-5f);
  EXPECT_NEAR(std::fabs(glm::dot(pose.rotation, turned)), 1.0f, 1e-5f);
  EXPECT_NEAR(world.GetLinearVelocity(body).x, 1 / kDt, 1e-2f);
  // A ray sees the moved box straight away.
  const auto hit = world.Raycast({1, 10, 0}, {0, -1, 0});
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->point.y, 2.5f, 1e-4f);
}

TEST_F(PhysicsWorldTest, KinematicBodyPushesDynamicBodyAside) {
  Ground();
  const BodyId ball = Ball({0, 0.5f, 0});
  const BodyId pusher = world.CreateBody({.type = BodyType::Kinematic,
                                          .position = {-2, 0.5f, 0},
                                          .shapes = {ShapeDef::Box({}, {1, 1, 1})}});
  for (int i = 1; i <= 100; ++i) {
    world.SetPose(pusher, {-2 + 0.04f * i, 0.5f, 0}, Quat(1, 0, 0, 0));
    world.Step(kDt);
  }
  EXPECT_GT(world.GetPose(ball).position.x, 2.0f);
}

TEST_F(PhysicsWorldTest, DragSlowsMovingBodyByItsFactorEachStep) {
  const BodyId slowed = world.CreateBody({.type = BodyType::Dynamic,
                                          .shapes = {ShapeDef::Sphere({}, 0.5f)},
                                          .useGravity = false,
                                          .drag = 1,
                                          .linearVelocity = {10, 0, 0}});
  const BodyId free = world.CreateBody({.type = BodyType::Dynamic,
                                        .position = {0, 10, 0},
                                        .shapes = {ShapeDef::Sphere({}, 0.5f)},
                                        .useGravity = false,
                                        .linearVelocity = {10, 0, 0}});
  world.Step(kDt);
  EXPECT_NEAR(world.GetLinearVelocity(slowed).x, 10 * (1 - 1 * kDt), 1e-4f);
  Run(1);
  EXPECT_NEAR(world.GetLinearVelocity(slowed).x, 10 * std::pow(1 - kDt, 51.0f), 1e-3f);
  EXPECT_NEAR(world.GetLinearVelocity(free).x, 10.0f, 1e-4f);
  EXPECT_LT(world.GetPose(slowed).position.x, world.GetPose(free).position.x);
}

TEST_F(PhysicsWorldTest, AngularDragSlowsSpin) {
  const BodyId body = world.CreateBody({.type = BodyType::Dynamic,
                                        .shapes = {ShapeDef::Box({}, {1, 1, 1})},
                                        .useGravity = false,
                                        .angularDrag = 2,
                                        .angularVelocity = {0, 3, 0}});
  world.Step(kDt);
  EXPECT_NEAR(world.GetAngularVelocity(body).y, 3 * (1 - 2 * kDt), 1e-4f);
}

TEST_F(PhysicsWorldTest, ForceModesChangeVelocityByTheirUnits) {
  struct Case {
    ForceMode mode;
    float expectedVelocity;  // after one step, mass 2, push 10
  };
  for (const Case c : {Case{ForceMode::Force, 10 / 2.0f * kDt},
                       Case{ForceMode::Acceleration, 10 * kDt},
                       Case{ForceMode::Impulse, 10 / 2.0f},
                       Case{ForceMode::VelocityChange, 10}}) {
    PhysicsWorld w;
    const BodyId body = w.CreateBody({.type = BodyType::Dynamic,
                                      .shapes = {ShapeDef::Sphere({}, 0.5f)},
                                      .mass = 2,
                                      .useGravity = false});
    w.AddForce(body, {10, 0, 0}, c.mode);
    w.Step(kDt);
    EXPECT_NEAR(w.GetLinearVelocity(body).x, c.expectedVelocity, 1e-4f)
        << "mode " << static_cast<int>(c.mode);
    w.Step(kDt);  // forces last one step only
    EXPECT_NEAR(w.GetLinearVelocity(body).x, c.expectedVelocity, 1e-4f);
  }
}

TEST_F(PhysicsWorldTest, ForceAtPositionAlsoTurnsTheBody) {
  const BodyId body = world.CreateBody({.type = BodyType::Dynamic,
                                        .shapes = {ShapeDef::Box({}, {1, 1, 1})},
                                        .useGravity = false});
  world.AddForceAtPosition(body, {0, 0, 1}, {1, 0, 0}, ForceMode::Impulse);
  world.Step(kDt);
  EXPECT_NEAR(world.GetLinearVelocity(body).z, 1.0f, 1e-4f);
  // r × F = (1,0,0) × (0,0,1) = (0,−1,0): a turn about −y.
  EXPECT_LT(world.GetAngularVelocity(body).y, -0.1f);
}

TEST_F(PhysicsWorldTest, ForcesOnStaticAndKinematicBodiesDoNothing) {
  const BodyId wall = Static({}, ShapeDef::Box({}, {1, 1, 1}));
  const BodyId mover = world.CreateBody({.type = BodyType::Kinematic,
                                         .position = {5, 0, 0},
                                         .shapes = {ShapeDef::Box({}, {1, 1, 1})}});
  for (BodyId id : {wall, mover}) {
    world.AddForce(id, {0, 100, 0}, ForceMode::VelocityChange);
    world.SetLinearVelocity(id, {0, 100, 0});
  }
  world.Step(kDt);
  EXPECT_EQ(world.GetPose(wall).position, Vec3(0, 0, 0));
  EXPECT_EQ(world.GetPose(mover).position, Vec3(5, 0, 0));
}

TEST_F(PhysicsWorldTest, BodySwitchedFromKinematicToDynamicFalls) {
  const BodyId body = world.CreateBody({.type = BodyType::Kinematic,
                                        .position = {0, 10, 0},
                                        .shapes = {ShapeDef::Sphere({}, 0.5f)}});
  Run(0.2f);
  EXPECT_EQ(world.GetPose(body).position.y, 10.0f);
  world.SetKinematic(body, false);
  EXPECT_EQ(world.GetType(body), BodyType::Dynamic);
  Run(0.5f);
  EXPECT_LT(world.GetPose(body).position.y, 9.0f);
  world.SetKinematic(body, true);
  const float y = world.GetPose(body).position.y;
  Run(0.2f);
  EXPECT_EQ(world.GetPose(body).position.y, y);
}

TEST_F(PhysicsWorldTest, BodyWithoutGravityFloats) {
  const BodyId body = Ball({0, 3, 0}, 0.5f, 1, /*gravity=*/false);
  Run(1);
  EXPECT_EQ(world.GetPose(body).position.y, 3.0f);
  world.SetUseGravity(body, true);
  Run(0.2f);
  EXPECT_LT(world.GetPose(body).position.y, 3.0f);
}

// --- Explosions -------------------------------------------------------------------------------

TEST_F(PhysicsWorldTest, ExplosionPushesAwayWithUpwardBiasAndFallsOffWithDistance) {
  // Spheres of radius 0.5: the closest points are 2.5 and 5.5 m from the blast.
  const BodyId near = Ball({3, 0, 0}, 0.5f, 1, false);
  const BodyId far = Ball({0, 0, -6}, 0.5f, 2, false);
  const BodyId outside = Ball({11, 0, 0}, 0.5f, 3, false);  // closest point 10.5 m away
  const Vec3 blast(0, 0, 0);
  for (BodyId id : {near, far, outside})
    world.AddExplosionForce(id, 10, blast, 10, /*upwardsModifier=*/1, ForceMode::Impulse);

  const Vec3 vNear = world.GetLinearVelocity(near);
  const Vec3 vFar = world.GetLinearVelocity(far);
  // Direction from the blast lowered by 1 m to the centre of mass; magnitude 10 × (1 − d/10).
  EXPECT_NEAR(glm::length(vNear), 10 * 0.75f, 1e-4f);
  EXPECT_NEAR(glm::length(vFar), 10 * 0.45f, 1e-4f);
  const Vec3 dirNear = glm::normalize(Vec3(3, 1, 0));
  EXPECT_NEAR(glm::dot(glm::normalize(vNear), dirNear), 1.0f, 1e-5f);
  EXPECT_GT(vFar.y, 0.0f);
  EXPECT_LT(vFar.z, 0.0f);
  EXPECT_EQ(world.GetLinearVelocity(outside), Vec3(0.0f));
}

TEST_F(PhysicsWorldTest, ExplosionWithZeroRadiusPushesWithFullForce) {
  const BodyId body = Ball({0, 0, 30}, 0.5f, 1, false);
  world.AddExplosionForce(body, 4, {0, 0, 0}, 0, 0, ForceMode::VelocityChange);
  EXPECT_NEAR(world.GetLinearVelocity(body).z, 4.0f, 1e-5f);
}

TEST_F(PhysicsWorldTest, ExplosionForceModeIntegratesOverTheStep) {
  const BodyId body = Ball({2, 0, 0}, 0.5f, 1, false);  // closest point 1.5 m away
  world.AddExplosionForce(body, 100, {0, 0, 0}, 10, 0, ForceMode::Force);
  world.Step(kDt);
  EXPECT_NEAR(world.GetLinearVelocity(body).x, 100 * 0.85f * kDt, 1e-4f);
}

// --- Triggers and contacts --------------------------------------------------------------------

struct Recorded {
  int triggerEnters = 0;
  int triggerExits = 0;
  int contactEnters = 0;
  int contactExits = 0;
};

Recorded StepAndCount(PhysicsWorld& world, int steps = 1) {
  Recorded r;
  for (int i = 0; i < steps; ++i) {
    world.Step(kDt);
    r.triggerEnters += static_cast<int>(world.TriggerEnters().size());
    r.triggerExits += static_cast<int>(world.TriggerExits().size());
    r.contactEnters += static_cast<int>(world.ContactEnters().size());
    r.contactExits += static_cast<int>(world.ContactExits().size());
  }
  return r;
}

TEST_F(PhysicsWorldTest, TriggerEnterFiresOncePerEntryOfAKinematicSphere) {
  const BodyId trigger = Static({}, ShapeDef::Box({}, {2, 2, 2}, /*isTrigger=*/true), 10);
  const BodyId sphere = world.CreateBody({.type = BodyType::Kinematic,
                                          .position = {-5, 0, 0},
                                          .shapes = {ShapeDef::Sphere({}, 0.5f)},
                                          .userId = 20});
  std::vector<TriggerPairEvent> enters;
  int exits = 0;
  auto moveTo = [&](float x) {
    world.SetPose(sphere, {x, 0, 0}, Quat(1, 0, 0, 0));
    world.Step(kDt);
    enters.insert(enters.end(), world.TriggerEnters().begin(), world.TriggerEnters().end());
    exits += static_cast<int>(world.TriggerExits().size());
  };
  for (float x = -5; x <= 0; x += 0.25f) moveTo(x);  // in, and resting inside
  for (int i = 0; i < 10; ++i) moveTo(0);
  ASSERT_EQ(enters.size(), 1u);
  EXPECT_EQ(enters[0].trigger.bodyId, trigger);
  EXPECT_EQ(enters[0].trigger.userId, 10u);
  EXPECT_EQ(enters[0].other.bodyId, sphere);
  EXPECT_EQ(enters[0].other.userId, 20u);
  EXPECT_EQ(exits, 0);

  moveTo(5);
  EXPECT_EQ(exits, 1);
  moveTo(0);
  EXPECT_EQ(enters.size(), 2u);
}

TEST_F(PhysicsWorldTest, TriggerPairsFollowWhichBodiesCanMeet) {
  struct Case {
    const char* name;
    BodyType triggerType;
    BodyType otherType;
    bool otherIsTrigger;
    bool expectEnter;
  };
  const Case cases[] = {
      {"static trigger, kinematic solid", BodyType::Static, BodyType::Kinematic, false, true},
      {"static trigger, dynamic solid", BodyType::Static, BodyType::Dynamic, false, true},
      {"kinematic trigger, static solid", BodyType::Kinematic, BodyType::Static, false, true},
      {"dynamic trigger, static solid", BodyType::Dynamic, BodyType::Static, false, true},
      {"kinematic trigger, kinematic trigger", BodyType::Kinematic, BodyType::Kinematic, true, true},
      {"static trigger, kinematic trigger", BodyType::Static, BodyType::Kinematic, true, true},
      {"static trigger, static solid", BodyType::Static, BodyType::Static, false, false},
      {"static trigger, static trigger", BodyType::Static, BodyType::Static, true, false},
  };
  for (const Case& c : cases) {
    PhysicsWorld w;
    const BodyId t = w.CreateBody({.type = c.triggerType,
                                   .shapes = {ShapeDef::Box({}, {2, 2, 2}, true)},
                                   .useGravity = false,
                                   .userId = 1});
    const BodyId o = w.CreateBody({.type = c.otherType,
                                   .position = {0.5f, 0, 0},
                                   .shapes = {ShapeDef::Sphere({}, 0.5f, c.otherIsTrigger)},
                                   .useGravity = false,
                                   .userId = 2});
    const Recorded r = StepAndCount(w, 3);
    EXPECT_EQ(r.triggerEnters, c.expectEnter ? 1 : 0) << c.name;
    EXPECT_EQ(r.contactEnters, 0) << c.name;
    if (c.expectEnter && r.triggerEnters == 1) {
      w.Step(kDt);
      w.SetEnabled(o, false);
      w.SetEnabled(o, true);
      EXPECT_EQ(StepAndCount(w).triggerEnters, 1) << c.name << ": re-enabled body enters again";
    }
    (void)t;
  }
}

TEST_F(PhysicsWorldTest, EachTriggerShapeOfABodyReportsItsOwnEnter) {
  // Two trigger volumes on one drone-like body; a bullet trigger enters both in one step.
  const BodyId drone = world.CreateBody(
      {.type = BodyType::Kinematic,
       .shapes = {ShapeDef{.type = ShapeType::Box, .center = {-0.5f, 0, 0}, .size = {1, 1, 1},
                           .isTrigger = true, .userId = 71},
                  ShapeDef{.type = ShapeType::Box, .center = {0.5f, 0, 0}, .size = {1, 1, 1},
                           .isTrigger = true, .userId = 72},
                  ShapeDef::Sphere({0, 3, 0}, 0.5f)},
       .userId = 7});
  const BodyId bullet = world.CreateBody({.type = BodyType::Kinematic,
                                          .position = {0, 0, -3},
                                          .shapes = {ShapeDef::Sphere({}, 0.2f, true)},
                                          .userId = 8});
  EXPECT_EQ(StepAndCount(world).triggerEnters, 0);
  world.SetPose(bullet, {0, 0, 0}, Quat(1, 0, 0, 0));
  world.Step(kDt);
  std::vector<uint64_t> shapeIds;
  for (const TriggerPairEvent& e : world.TriggerEnters()) {
    const ColliderRef& droneSide = e.trigger.bodyId == drone ? e.trigger : e.other;
    const ColliderRef& bulletSide = e.trigger.bodyId == drone ? e.other : e.trigger;
    EXPECT_EQ(droneSide.userId, 7u);
    EXPECT_EQ(bulletSide.bodyId, bullet);
    shapeIds.push_back(droneSide.shapeUserId);
  }
  std::sort(shapeIds.begin(), shapeIds.end());
  EXPECT_EQ(shapeIds, (std::vector<uint64_t>{71, 72}));
}

TEST_F(PhysicsWorldTest, TriggerOfADynamicBodyMovesWithIt) {
  const BodyId wall = Static({5, 0, 0}, ShapeDef::Box({}, {1, 4, 4}), 9);
  const BodyId body = world.CreateBody({.type = BodyType::Dynamic,
                                        .shapes = {ShapeDef::Sphere({}, 0.2f),
                                                   ShapeDef::Sphere({}, 1.0f, true)},
                                        .useGravity = false,
                                        .linearVelocity = {2, 0, 0},
                                        .userId = 1});
  int enters = 0;
  for (int i = 0; i < 100 && enters == 0; ++i) {
    world.Step(kDt);
    for (const TriggerPairEvent& e : world.TriggerEnters()) {
      ++enters;
      EXPECT_EQ(e.trigger.bodyId, body);
      EXPECT_EQ(e.trigger.shape, 1u);
      EXPECT_EQ(e.other.bodyId, wall);
    }
  }
  ASSERT_EQ(enters, 1);
  // The trigger sphere reaches the wall (face at x = 4.5) when its centre is about 1 m away.
  EXPECT_NEAR(world.GetPose(body).position.x, 3.5f, 0.1f);
  const auto hit = world.Raycast({world.GetPose(body).position.x, 5, 0}, {0, -1, 0}, 10,
                                 kAllLayers, /*hitTriggers=*/true);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->point.y, 1.0f, 1e-3f);
}

TEST_F(PhysicsWorldTest, ContactEnterBetweenDynamicBodiesNamesBoth) {
  const BodyId left = Ball({-2, 0, 0}, 0.5f, 11, false);
  const BodyId right = Ball({2, 0, 0}, 0.5f, 12, false);
  world.SetLinearVelocity(left, {3, 0, 0});
  world.SetLinearVelocity(right, {-1, 0, 0});
  std::vector<ContactEvent> enters;
  for (int i = 0; i < 100; ++i) {
    world.Step(kDt);
    enters.insert(enters.end(), world.ContactEnters().begin(), world.ContactEnters().end());
  }
  ASSERT_EQ(enters.size(), 1u);
  const ContactEvent& e = enters[0];
  const bool leftFirst = e.a.bodyId == left;
  EXPECT_EQ(leftFirst ? e.b.bodyId : e.a.bodyId, right);
  EXPECT_EQ(leftFirst ? e.a.userId : e.b.userId, 11u);
  EXPECT_EQ(leftFirst ? e.b.userId : e.a.userId, 12u);
  // 3 m apart closing at 4 m/s: they meet after 0.75 s at x = −2 + 0.5 + 3 × 0.75.
  EXPECT_NEAR(e.point.x, 0.75f, 0.1f);
  EXPECT_NEAR(std::fabs(e.normal.x), 1.0f, 1e-3f);
  // The normal points from b toward a; the relative velocity is a's minus b's before impact.
  const Vec3 aPos = world.GetPose(e.a.bodyId).position, bPos = world.GetPose(e.b.bodyId).position;
  EXPECT_GT(glm::dot(e.normal, aPos - bPos), 0.0f);
  EXPECT_NEAR(std::fabs(e.relativeVelocity.x), 4.0f, 1e-3f);
  EXPECT_LT(glm::dot(e.relativeVelocity, e.normal), 0.0f);  // approaching
}

TEST_F(PhysicsWorldTest, ContactExitIsReportedWhenBodiesSeparateButNotWhenOneIsDestroyed) {
  Ground();
  const BodyId ball = Ball({0, 0.5f, 0});
  EXPECT_EQ(StepAndCount(world, 5).contactEnters, 1);
  world.SetLinearVelocity(ball, {0, 8, 0});
  EXPECT_EQ(StepAndCount(world, 10).contactExits, 1);
  Run(3);  // back on the ground
  world.DestroyBody(ball);
  EXPECT_EQ(StepAndCount(world).contactExits, 0);
}

TEST_F(PhysicsWorldTest, IgnoredPairPassesThroughAndCanBeRestored) {
  const BodyId ground = Ground();
  const BodyId ghost = Ball({0, 3, 0}, 0.5f, 1);
  const BodyId solid = Ball({3, 3, 0}, 0.5f, 2);
  world.IgnoreCollision(ghost, ground);
  EXPECT_TRUE(world.IsIgnoringCollision(ground, ghost));
  const Recorded r = StepAndCount(world, 100);
  EXPECT_LT(world.GetPose(ghost).position.y, -5.0f);
  EXPECT_NEAR(world.GetPose(solid).position.y, 0.5f, 0.03f);
  EXPECT_EQ(r.contactEnters, 1);  // only the other ball

  world.IgnoreCollision(ghost, ground, false);
  world.SetPose(ghost, {0, 3, 0}, Quat(1, 0, 0, 0));
  world.SetLinearVelocity(ghost, {});
  Run(2);
  EXPECT_NEAR(world.GetPose(ghost).position.y, 0.5f, 0.03f);
}

TEST_F(PhysicsWorldTest, IgnoringAPairInContactReleasesIt) {
  const BodyId ground = Ground();
  const BodyId ball = Ball({0, 0.5f, 0});
  Run(1);
  world.IgnoreCollision(ball, ground);
  Run(1);
  EXPECT_LT(world.GetPose(ball).position.y, -1.0f);
}

TEST_F(PhysicsWorldTest, IgnoredPairRaisesNoTriggerEvents) {
  const BodyId trigger = Static({}, ShapeDef::Box({}, {2, 2, 2}, true));
  const BodyId mover = world.CreateBody({.type = BodyType::Kinematic,
                                         .position = {0, 0, 0},
                                         .shapes = {ShapeDef::Sphere({}, 0.5f)}});
  world.IgnoreCollision(mover, trigger);
  EXPECT_EQ(StepAndCount(world, 3).triggerEnters, 0);
}

TEST_F(PhysicsWorldTest, FastContinuousProjectileDoesNotTunnelThroughThinWall) {
  Static({0, 0, 10}, ShapeDef::Box({}, {10, 10, 0.1f}));
  auto shoot = [&](bool continuous) {
    return world.CreateBody({.type = BodyType::Dynamic,
                             .shapes = {ShapeDef::Sphere({}, 0.05f)},
                             .useGravity = false,
                             .linearVelocity = {0, 0, 200},  // 4 m per step
                             .continuous = continuous});
  };
  const BodyId swept = shoot(true);
  const BodyId plain = shoot(false);
  world.IgnoreCollision(swept, plain);
  Run(0.2f);
  EXPECT_LT(world.GetPose(swept).position.z, 10.0f);
  EXPECT_GT(world.GetPose(plain).position.z, 10.0f);
}

// A 0.05 m sphere at 200 m/s (4 m per step) aimed at small targets of every kind, some under
// gravity: it stops at the target's surface and the contact is reported once.
TEST_F(PhysicsWorldTest, FastContinuousProjectileStrikesSmallTargetsOfEveryKindOnce) {
  struct Case {
    const char* name;
    BodyType type;
    ShapeDef shape;
    Vec3 velocity;
    bool gravity;
  };
  const Case cases[] = {
      {"thin static box", BodyType::Static, ShapeDef::Box({}, {0.2f, 0.2f, 0.05f}), {0, 0, 200}, false},
      {"static sphere", BodyType::Static, ShapeDef::Sphere({}, 0.1f), {0, 0, 200}, false},
      {"static capsule", BodyType::Static, ShapeDef::Capsule({}, 0.1f, 1.0f), {0, 0, 200}, false},
      {"kinematic box", BodyType::Kinematic, ShapeDef::Box({}, {0.2f, 0.2f, 0.05f}), {0, 0, 200}, false},
      {"dynamic box", BodyType::Dynamic, ShapeDef::Box({}, {0.2f, 0.2f, 0.05f}), {0, 0, 200}, false},
      // Falls 2 cm in the 0.1 s to the target: the gravity of the step is in the sweep.
      {"static box, under gravity", BodyType::Static, ShapeDef::Box({}, {0.2f, 0.2f, 0.05f}),
       {0, 0.3f, 200}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsWorld w({.gravity = {0, -9.81f, 0}});
    const BodyId target = w.CreateBody({.type = c.type,
                                        .position = {0, 0, 21},
                                        .shapes = {c.shape},
                                        .useGravity = false,
                                        .userId = 2});
    const BodyId shot = w.CreateBody({.type = BodyType::Dynamic,
                                      .shapes = {ShapeDef::Sphere({}, 0.05f)},
                                      .useGravity = c.gravity,
                                      .linearVelocity = c.velocity,
                                      .continuous = true,
                                      .userId = 1});
    int enters = 0;
    for (int i = 0; i < 15; ++i) {
      w.Step(kDt);
      for (const ContactEvent& e : w.ContactEnters())
        if ((e.a.userId == 1 && e.b.userId == 2) || (e.a.userId == 2 && e.b.userId == 1)) ++enters;
    }
    EXPECT_EQ(enters, 1);
    EXPECT_LT(w.GetPose(shot).position.z, 21.0f);
    EXPECT_GT(w.GetPose(shot).position.z, 20.5f);
    (void)target;
  }
}

TEST_F(PhysicsWorldTest, FastContinuousProjectilePassesWhatItIgnoresAtFullSpeed) {
  const BodyId wall = Static({0, 0, 10}, ShapeDef::Box({}, {10, 10, 0.1f}));
  const BodyId trigger = Static({0, 0, 14}, ShapeDef::Box({}, {10, 10, 0.1f}, true));
  const BodyId shot = world.CreateBody({.type = BodyType::Dynamic,
                                        .shapes = {ShapeDef::Sphere({}, 0.05f)},
                                        .useGravity = false,
                                        .linearVelocity = {0, 0, 200},
                                        .continuous = true});
  world.IgnoreCollision(shot, wall);
  (void)trigger;
  Run(0.1f);
  EXPECT_NEAR(world.GetPose(shot).position.z, 20.0f, 1e-3f);
  EXPECT_NEAR(world.GetLinearVelocity(shot).z, 200.0f, 1e-3f);
}

TEST_F(PhysicsWorldTest, FastContinuousProjectileStopsAtTheSurfaceAndReportsTheStrikeInThatStep) {
  Static({0, 0, 6}, ShapeDef::Box({}, {10, 10, 0.1f}), 7);
  const BodyId shot = world.CreateBody({.type = BodyType::Dynamic,
                                        .shapes = {ShapeDef::Sphere({}, 0.05f)},
                                        .useGravity = false,
                                        .linearVelocity = {0, 0, 200},
                                        .continuous = true});
  world.Step(kDt);
  EXPECT_TRUE(world.ContactEnters().empty());
  world.Step(kDt);  // would end at 8 m: stops touching the wall
  EXPECT_NEAR(world.GetPose(shot).position.z, 6.0f - 0.05f - 0.05f, 1e-3f);
  ASSERT_EQ(world.ContactEnters().size(), 1u);
  const ContactEvent& e = world.ContactEnters()[0];
  const float sign = e.a.bodyId == shot ? 1.0f : -1.0f;
  EXPECT_NEAR(e.relativeVelocity.z * sign, 200.0f, 1.0f);
  EXPECT_NEAR(e.normal.z * sign, -1.0f, 1e-4f);  // from the wall toward the shot
  EXPECT_NEAR(e.point.z, 5.95f, 1e-3f);
  // It rests against the wall: no second enter, and no exit while it stays.
  for (int i = 0; i < 5; ++i) {
    world.Step(kDt);
    EXPECT_TRUE(world.ContactEnters().empty());
    EXPECT_TRUE(world.ContactExits().empty());
  }
  EXPECT_NEAR(world.GetLinearVelocity(shot).z, 0.0f, 1e-4f);
}

// Projectile bodies (continuous spheres) are moved by the world itself: the rest of what a
// body does must not change for them.
TEST_F(PhysicsWorldTest, ProjectileUnderGravityLandsRestsSleepsAndFallsWhenItsFloorGoes) {
  const BodyId floor = Static({0, -0.5f, 0}, ShapeDef::Box({}, {20, 1, 20}));
  const BodyId bomb = world.CreateBody({.type = BodyType::Dynamic,
                                        .position = {0, 5, 0},
                                        .shapes = {ShapeDef::Sphere({}, 0.3f)},
                                        .mass = 10,
                                        .linearVelocity = {4, 0, 0},
                                        .continuous = true});
  int enters = 0, exits = 0;
  for (int i = 0; i < 300; ++i) {
    world.Step(kDt);
    enters += static_cast<int>(world.ContactEnters().size());
    exits += static_cast<int>(world.ContactExits().size());
  }
  EXPECT_EQ(enters, 1);
  EXPECT_EQ(exits, 0);
  EXPECT_NEAR(world.GetPose(bomb).position.y, 0.3f, 0.01f);
  // 4 m in its 1 s fall, then friction stops it within a few centimetres.
  EXPECT_GT(world.GetPose(bomb).position.x, 3.5f);
  EXPECT_LT(world.GetPose(bomb).position.x, 5.0f);
  EXPECT_TRUE(world.IsSleeping(bomb));

  world.SetEnabled(floor, false);
  Run(0.5f);
  EXPECT_LT(world.GetPose(bomb).position.y, -0.5f);
}

TEST_F(PhysicsWorldTest, ProjectileEntersAThinTriggerItCrossesWithinOneStepAndPushesWhatItStrikes) {
  const BodyId gate = Static({0, 0, 2}, ShapeDef::Box({}, {4, 4, 0.1f}, true), 5);
  const BodyId crate = world.CreateBody({.type = BodyType::Dynamic,
                                         .position = {0, 0, 10},
                                         .shapes = {ShapeDef::Box({}, {1, 1, 1})},
                                         .mass = 1,
                                         .useGravity = false});
  const BodyId shot = world.CreateBody({.type = BodyType::Dynamic,
                                        .shapes = {ShapeDef::Sphere({}, 0.05f)},
                                        .mass = 0.5f,
                                        .useGravity = false,
                                        .linearVelocity = {0, 0, 200},  // 4 m a step
                                        .continuous = true});
  world.Step(kDt);  // from 0 to 4 m: through the gate
  ASSERT_EQ(world.TriggerEnters().size(), 1u);
  EXPECT_EQ(world.TriggerEnters()[0].trigger.bodyId, gate);
  EXPECT_EQ(world.TriggerEnters()[0].other.bodyId, shot);
  world.Step(kDt);
  EXPECT_EQ(world.TriggerExits().size(), 1u);
  world.Step(kDt);  // strikes the crate's face at 9.5 m
  ASSERT_EQ(world.ContactEnters().size(), 1u);
  Run(0.1f);
  // 0.5 kg at 200 m/s stopped dead: the crate takes its momentum.
  EXPECT_NEAR(world.GetLinearVelocity(crate).z, 100.0f, 5.0f);
}

TEST_F(PhysicsWorldTest, ProjectileGivenABrokenVelocityStaysWhereItIs) {
  Static({0, -0.5f, 0}, ShapeDef::Box({}, {20, 1, 20}));
  const BodyId shot = world.CreateBody({.type = BodyType::Dynamic,
                                        .position = {1, 2, 3},
                                        .shapes = {ShapeDef::Sphere({}, 0.1f)},
                                        .useGravity = false,
                                        .continuous = true});
  world.SetLinearVelocity(shot, {std::nanf(""), 0, 0});
  Run(0.1f);
  const Vec3 p = world.GetPose(shot).position;
  EXPECT_EQ(p, Vec3(1, 2, 3));
  EXPECT_EQ(world.GetLinearVelocity(shot), Vec3(0.0f));
  EXPECT_TRUE(world.Raycast({1, 10, 3}, {0, -1, 0}));
}

TEST_F(PhysicsWorldTest, QueriesSeeProjectilesByLayer) {
  ShapeDef sphere = ShapeDef::Sphere({}, 0.5f);
  sphere.userId = 9;
  const BodyId shot = world.CreateBody({.type = BodyType::Dynamic,
                                        .position = {0, 0, 5},
                                        .shapes = {sphere},
                                        .useGravity = false,
                                        .continuous = true,
                                        .layer = 2,
                                        .userId = 3});
  const auto hit = world.Raycast({0, 0, 0}, {0, 0, 1}, 100, LayerBit(2));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->bodyId, shot);
  EXPECT_EQ(hit->shapeUserId, 9u);
  EXPECT_NEAR(hit->distance, 4.5f, 1e-4f);
  EXPECT_NEAR(hit->normal.z, -1.0f, 1e-4f);
  EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, 1}, 100, ~LayerBit(2)));
  std::array<RayHit, 4> all;
  EXPECT_EQ(world.RaycastAll({0, 0, 0}, {0, 0, 1}, 100, kAllLayers, all), 1u);
  std::array<OverlapResult, 4> out;
  EXPECT_EQ(world.OverlapSphere({0, 1, 5}, 0.6f, kAllLayers, out), 1u);
  EXPECT_EQ(out[0].userId, 3u);
  EXPECT_EQ(world.OverlapSphere({0, 2, 5}, 0.6f, kAllLayers, out), 0u);
  world.SetPose(shot, {0, 2, 5}, Quat(1, 0, 0, 0));
  EXPECT_EQ(world.OverlapSphere({0, 2, 5}, 0.6f, kAllLayers, out), 1u);
  world.SetEnabled(shot, false);
  EXPECT_EQ(world.OverlapSphere({0, 2, 5}, 0.6f, kAllLayers, out), 0u);
}

// Many projectiles and probes spread over a wide field: an overlap finds exactly those within
// reach (across the field's column cells, negative coordinates and wide queries alike), and
// follows them as they move, come and go.
TEST_F(PhysicsWorldTest, OverlapFindsExactlyTheProjectilesAndProbesWithinReach) {
  Random rnd(11);
  struct Live {
    BodyId id;
    uint32_t user;
  };
  std::vector<Live> live;
  for (uint32_t i = 0; i < 300; ++i) {
    const Vec3 at(rnd.Range(-150.0f, 150.0f), rnd.Range(0.0f, 30.0f), rnd.Range(-150.0f, 150.0f));
    const bool probe = i % 3 == 0;
    const BodyId id = world.CreateBody({.type = probe ? BodyType::Kinematic : BodyType::Dynamic,
                                        .position = at,
                                        .shapes = {ShapeDef::Sphere({}, probe ? 0.2f : 0.5f, probe)},
                                        .useGravity = false,
                                        .continuous = !probe,
                                        .userId = i + 1});
    live.push_back({id, i + 1});
  }
  auto check = [&](int round) {
    std::array<OverlapResult, 400> out;
    for (int q = 0; q < 60; ++q) {
      const Vec3 c(rnd.Range(-160.0f, 160.0f), rnd.Range(0.0f, 30.0f), rnd.Range(-160.0f, 160.0f));
      const float r = q % 10 == 0 ? 60.0f : rnd.Range(1.0f, 20.0f);
      std::set<uint32_t> expected;
      for (const Live& l : live) {
        const float reach = r + (l.user % 3 == 1 ? 0.2f : 0.5f);
        if (glm::distance(world.GetPose(l.id).position, c) <= reach) expected.insert(l.user);
      }
      const size_t n = world.OverlapSphere(c, r, kAllLayers, out, /*hitTriggers=*/true);
      std::set<uint32_t> got;
      for (size_t k = 0; k < n; ++k) got.insert(out[k].userId);
      EXPECT_EQ(got, expected) << "round " << round << " query " << q;
    }
  };
  check(0);
  for (size_t i = 0; i < live.size(); i += 2)  // half of them move far, a few go
    world.SetPose(live[i].id, world.GetPose(live[i].id).position + Vec3(37.0f, 0.0f, -41.0f), Quat(1, 0, 0, 0));
  for (int i = 0; i < 20; ++i) {
    world.DestroyBody(live.back().id);
    live.pop_back();
  }
  check(1);
}

// A kinematic trigger sphere (an enemy bullet) is swept from one placement to the next: it
// touches a thin wall it jumped over, and triggers and solids alike, once each.
TEST_F(PhysicsWorldTest, KinematicTriggerSphereTouchesWhatItPassesBetweenPlacements) {
  const BodyId wall = Static({0, 0, 3}, ShapeDef::Box({}, {4, 4, 0.1f}), 1);
  const BodyId zone = Static({0, 0, 10}, ShapeDef::Box({}, {4, 4, 4}, true), 2);
  const BodyId shot = world.CreateBody({.type = BodyType::Kinematic,
                                        .shapes = {ShapeDef::Sphere({}, 0.1f, true)},
                                        .useGravity = false});
  std::vector<std::pair<int, BodyId>> log;  // (step, other) of each enter
  int exits = 0;
  for (int i = 1; i <= 8; ++i) {
    world.SetPose(shot, {0, 0, 2.0f * static_cast<float>(i)}, Quat(1, 0, 0, 0));
    world.Step(kDt);
    for (const TriggerPairEvent& e : world.TriggerEnters())
      log.emplace_back(i, e.trigger.bodyId == shot ? e.other.bodyId : e.trigger.bodyId);
    exits += static_cast<int>(world.TriggerExits().size());
  }
  // z 2 → 4 crosses the wall at 3; the zone spans 8..12 (entered at 8, left after 12).
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0], std::make_pair(2, wall));
  EXPECT_EQ(log[1], std::make_pair(4, zone));
  EXPECT_EQ(exits, 2);
  std::array<OverlapResult, 4> out;
  EXPECT_EQ(world.OverlapSphere({0, 0, 16}, 0.5f, kAllLayers, out), 0u);
  EXPECT_EQ(world.OverlapSphere({0, 0, 16}, 0.5f, kAllLayers, out, /*hitTriggers=*/true), 1u);
  EXPECT_TRUE(world.Raycast({0, 0, 20}, {0, 0, -1}, 10, kAllLayers, true));
}

// --- Lifetime -----------------------------------------------------------------------------------

TEST_F(PhysicsWorldTest, DisabledBodyIsNotHitAndKeepsItsSettings) {
  const BodyId box = Static({0, 0, 5}, ShapeDef::Box({}, {1, 1, 1}), 42, 3);
  ASSERT_TRUE(world.Raycast({}, {0, 0, 1}));
  world.SetEnabled(box, false);
  EXPECT_FALSE(world.IsEnabled(box));
  EXPECT_FALSE(world.Raycast({}, {0, 0, 1}));
  std::array<OverlapResult, 4> out;
  EXPECT_EQ(world.OverlapSphere({0, 0, 5}, 1, kAllLayers, out), 0u);
  world.SetPose(box, {0, 0, 8}, Quat(1, 0, 0, 0));  // moved while disabled
  world.SetEnabled(box, true);
  const auto hit = world.Raycast({}, {0, 0, 1}, 100, LayerBit(3));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->userId, 42u);
  EXPECT_NEAR(hit->distance, 7.5f, 1e-4f);
}

TEST_F(PhysicsWorldTest, DisabledDynamicBodyKeepsVelocityAndRestingBodiesWakeWhenSupportGoes) {
  const BodyId floor = Static({0, -0.5f, 0}, ShapeDef::Box({}, {4, 1, 4}));
  const BodyId ball = Ball({0, 0.5f, 0});
  Run(4);
  EXPECT_TRUE(world.IsSleeping(ball));
  world.SetEnabled(floor, false);
  Run(0.5f);
  EXPECT_LT(world.GetPose(ball).position.y, -0.5f);

  world.SetEnabled(ball, false);
  const Vec3 v = world.GetLinearVelocity(ball);
  const Vec3 p = world.GetPose(ball).position;
  Run(1);
  EXPECT_EQ(world.GetPose(ball).position, p);
  world.SetEnabled(ball, true);
  EXPECT_EQ(world.GetLinearVelocity(ball), v);
}

TEST_F(PhysicsWorldTest, DestroyedHandleStaysStaleWhenItsSlotIsReused) {
  const BodyId first = Static({0, 0, 5}, ShapeDef::Box({}, {1, 1, 1}), 1);
  world.DestroyBody(first);
  EXPECT_FALSE(world.IsValid(first));
  const BodyId second = Static({0, 0, 5}, ShapeDef::Box({}, {1, 1, 1}), 2);
  EXPECT_EQ(second.index, first.index);
  EXPECT_NE(second, first);
  world.SetEnabled(first, false);  // ignored
  world.DestroyBody(first);        // ignored
  EXPECT_EQ(world.BodyCount(), 1u);
  EXPECT_EQ(world.GetUserId(first), 0u);
  const auto hit = world.Raycast({}, {0, 0, 1});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->bodyId, second);
}

TEST_F(PhysicsWorldTest, ReplacedShapesAreWhatQueriesSee) {
  const BodyId body = Static({0, 0, 10}, ShapeDef::Sphere({}, 1));
  EXPECT_NEAR(world.Raycast({}, {0, 0, 1})->distance, 9.0f, 1e-4f);
  const ShapeDef bigger[] = {ShapeDef::Box({}, {2, 2, 2})};
  world.SetShapes(body, bigger, 2.0f);
  EXPECT_NEAR(world.Raycast({}, {0, 0, 1})->distance, 8.0f, 1e-4f);
  EXPECT_EQ(world.ShapeCount(body), 1u);
}

// --- Queries ------------------------------------------------------------------------------------

class PhysicsQueryTest : public PhysicsWorldTest {
 protected:
  void SetUp() override {
    // Along +z: layer 1 at 5, layer 2 at 10, layer 1 at 15, and a trigger at 2.
    Static({0, 0, 5}, ShapeDef::Box({}, {2, 2, 2}), 1, 1);
    Static({0, 0, 10}, ShapeDef::Box({}, {2, 2, 2}), 2, 2);
    Static({0, 0, 15}, ShapeDef::Box({}, {2, 2, 2}), 3, 1);
    Static({0, 0, 2}, ShapeDef::Box({}, {2, 2, 0.5f}, true), 4, 1);
  }
};

TEST_F(PhysicsQueryTest, RaycastFindsTheNearestHitWithinMaskAndDistance) {
  struct Case {
    uint32_t mask;
    float maxDistance;
    bool hitTriggers;
    uint64_t expectedUser;  // 0: no hit
    float expectedDistance;
  };
  const Case cases[] = {
      {kAllLayers, 100, false, 1, 4},
      {LayerBit(2), 100, false, 2, 9},
      {LayerBit(1), 100, false, 1, 4},
      {LayerBit(2) | LayerBit(5), 100, false, 2, 9},
      {LayerBit(5), 100, false, 0, 0},
      {kAllLayers, 3.99f, false, 0, 0},
      {kAllLayers, 4, false, 1, 4},
      {kAllLayers, 100, true, 4, 1.75f},
      {kAllLayers, PhysicsWorld::kInfinity, false, 1, 4},
  };
  for (const Case& c : cases) {
    const auto hit = world.Raycast({0, 0, 0}, {0, 0, 2}, c.maxDistance, c.mask, c.hitTriggers);
    if (c.expectedUser == 0) {
      EXPECT_FALSE(hit) << "mask " << c.mask << " max " << c.maxDistance;
      continue;
    }
    ASSERT_TRUE(hit) << "mask " << c.mask << " max " << c.maxDistance;
    EXPECT_EQ(hit->userId, c.expectedUser);
    EXPECT_NEAR(hit->distance, c.expectedDistance, 1e-4f);
    EXPECT_NEAR(hit->point.z, c.expectedDistance, 1e-4f);
    EXPECT_NEAR(hit->normal.z, -1.0f, 1e-5f);
  }
}

TEST_F(PhysicsQueryTest, RaycastAllReturnsTheNearestHitsSorted) {
  std::array<RayHit, 8> all;
  ASSERT_EQ(world.RaycastAll({0, 0, 0}, {0, 0, 1}, 100, kAllLayers, all), 3u);
  EXPECT_EQ(all[0].userId, 1u);
  EXPECT_EQ(all[1].userId, 2u);
  EXPECT_EQ(all[2].userId, 3u);
  EXPECT_NEAR(all[2].distance, 14.0f, 1e-4f);

  std::array<RayHit, 2> two;
  ASSERT_EQ(world.RaycastAll({0, 0, 0}, {0, 0, 1}, 100, kAllLayers, two, true), 2u);
  EXPECT_EQ(two[0].userId, 4u);
  EXPECT_EQ(two[1].userId, 1u);
  EXPECT_EQ(world.RaycastAll({0, 0, 0}, {0, 0, 1}, 100, LayerBit(1), all), 2u);
  EXPECT_EQ(world.RaycastAll({0, 0, 0}, {0, 0, 1}, 9.5f, kAllLayers, all), 2u);
}

TEST_F(PhysicsWorldTest, RayHitsEachShapeKindWhereItsSurfaceIs) {
  struct Case {
    const char* name;
    ShapeDef shape;
    float scale;
    Quat rotation;
    Vec3 origin;
    Vec3 direction;
    float expectedDistance;  // < 0: no hit
    Vec3 expectedNormal;
  };
  const Case cases[] = {
      {"sphere", ShapeDef::Sphere({}, 1), 1, {1, 0, 0, 0}, {0, 0, 0}, {0, 0, 1}, 9, {0, 0, -1}},
      {"scaled sphere", ShapeDef::Sphere({}, 1), 2, {1, 0, 0, 0}, {0, 0, 0}, {0, 0, 1}, 8, {0, 0, -1}},
      {"offset sphere", ShapeDef::Sphere({0, 0, 1}, 1), 1, {1, 0, 0, 0}, {0, 0, 0}, {0, 0, 1}, 10, {0, 0, -1}},
      {"sphere missed", ShapeDef::Sphere({}, 1), 1, {1, 0, 0, 0}, {1.01f, 0, 0}, {0, 0, 1}, -1, {}},
      {"capsule side", ShapeDef::Capsule({}, 0.5f, 3), 1, {1, 0, 0, 0}, {0, 0, 0}, {0, 0, 1}, 9.5f, {0, 0, -1}},
      {"capsule cap", ShapeDef::Capsule({}, 0.5f, 3), 1, {1, 0, 0, 0}, {0, 10, 10}, {0, -1, 0}, 8.5f, {0, 1, 0}},
      {"capsule cap edge", ShapeDef::Capsule({}, 0.5f, 3), 1, {1, 0, 0, 0}, {0.3f, 10, 10}, {0, -1, 0},
       10 - (1 + 0.4f), {0.6f, 0.8f, 0}},
      {"capsule lying on z", ShapeDef::Capsule({}, 0.5f, 3), 1, glm::angleAxis(glm::radians(90.0f), Vec3(1, 0, 0)),
       {0, 0, 0}, {0, 0, 1}, 8.5f, {0, 0, -1}},
      {"box corner", ShapeDef::Box({}, {2, 2, 2}), 1, YawDegrees(45), {0, 0, 0}, {0, 0, 1},
       10 - std::sqrt(2.0f), {}},
      {"box top", ShapeDef::Box({}, {2, 2, 2}), 1, YawDegrees(45), {0, 5, 10}, {0, -1, 0}, 4, {0, 1, 0}},
      {"box near its corner", ShapeDef::Box({}, {2, 2, 2}), 1, YawDegrees(45), {1.2f, 0, 0}, {0, 0, 1},
       10 - (std::sqrt(2.0f) - 1.2f), glm::normalize(Vec3(1, 0, -1))},
      {"box missed", ShapeDef::Box({}, {2, 2, 2}), 1, YawDegrees(45), {1.5f, 0, 0}, {0, 0, 1}, -1, {}},
      {"inside a box", ShapeDef::Box({}, {30, 30, 30}), 1, {1, 0, 0, 0}, {0, 0, 0}, {0, 0, 1}, -1, {}},
  };
  for (const Case& c : cases) {
    PhysicsWorld w;
    w.CreateBody({.position = {0, 0, 10}, .rotation = c.rotation, .scale = c.scale, .shapes = {c.shape}});
    const auto hit = w.Raycast(c.origin, c.direction);
    if (c.expectedDistance < 0) {
      EXPECT_FALSE(hit) << c.name;
      continue;
    }
    ASSERT_TRUE(hit) << c.name;
    EXPECT_NEAR(hit->distance, c.expectedDistance, 1e-3f) << c.name;
    EXPECT_NEAR(glm::length(hit->point - (c.origin + glm::normalize(c.direction) * hit->distance)), 0, 1e-4f);
    if (glm::length(c.expectedNormal) > 0) {
      EXPECT_NEAR(glm::length(hit->normal - c.expectedNormal), 0.0f, 1e-3f) << c.name;
    }
  }
}

TEST_F(PhysicsWorldTest, RayNamesTheShapeOfACompoundBodyItHits) {
  const BodyId body = world.CreateBody(
      {.type = BodyType::Dynamic,
       .position = {0, 0, 10},
       .shapes = {ShapeDef{.type = ShapeType::Sphere, .center = {-2, 0, 0}, .radius = 0.5f, .userId = 5},
                  ShapeDef{.type = ShapeType::Box, .center = {2, 0, 0}, .size = {1, 1, 1}, .userId = 6}},
       .useGravity = false,
       .userId = 9});
  const auto left = world.Raycast({-2, 0, 0}, {0, 0, 1});
  const auto right = world.Raycast({2, 0, 0}, {0, 0, 1});
  ASSERT_TRUE(left && right);
  EXPECT_EQ(left->bodyId, body);
  EXPECT_EQ(left->shape, 0u);
  EXPECT_EQ(left->shapeUserId, 5u);
  EXPECT_EQ(right->shape, 1u);
  EXPECT_EQ(right->shapeUserId, 6u);
  EXPECT_EQ(right->userId, 9u);
  EXPECT_NEAR(right->distance, 9.5f, 1e-4f);
  EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, 1}));
}

TEST_F(PhysicsWorldTest, OverlapSphereReportsOnlyCollidersItTouches) {
  // The query: radius 2 at the origin.
  Static({0, 0, 2.4f}, ShapeDef::Sphere({}, 0.5f), 1);             // 0.1 into it
  Static({-3, 0, 0}, ShapeDef::Capsule({}, 1.1f, 4), 2);           // 0.1 into it
  Static({2.9f, 0, 0}, ShapeDef::Box({}, {2, 2, 2}), 3, 0);        // face at 1.9
  // Turned 45° on the diagonal: a face 2.54 m away, but its bounds' corner 1.54 m away.
  Static({2.5f, 0, 2.5f}, ShapeDef::Box({}, {2, 2, 2}), 4, 0, YawDegrees(45));
  Static({0, 0, -4.5f}, ShapeDef::Sphere({}, 0.4f), 5);            // out of reach
  Static({0, 2.5f, 0}, ShapeDef::Sphere({}, 0.6f, true), 6);       // trigger, touching
  Static({0, -2.2f, 0}, ShapeDef::Sphere({}, 0.3f), 7, 4);         // touching, layer 4

  auto ids = [&](uint32_t mask, bool triggers) {
    std::array<OverlapResult, 64> out;
    const size_t n = world.OverlapSphere({0, 0, 0}, 2, mask, out, triggers);
    std::vector<uint64_t> v;
    for (size_t i = 0; i < n; ++i) v.push_back(out[i].userId);
    std::sort(v.begin(), v.end());
    return v;
  };
  EXPECT_EQ(ids(kAllLayers, false), (std::vector<uint64_t>{1, 2, 3, 7}));
  EXPECT_EQ(ids(kAllLayers, true), (std::vector<uint64_t>{1, 2, 3, 6, 7}));
  EXPECT_EQ(ids(~LayerBit(4), false), (std::vector<uint64_t>{1, 2, 3}));

  std::array<OverlapResult, 2> small;
  EXPECT_EQ(world.OverlapSphere({0, 0, 0}, 2, kAllLayers, small), 2u);
}

TEST_F(PhysicsWorldTest, OverlapSphereReportsEachTouchingColliderOfABody) {
  world.CreateBody({.shapes = {ShapeDef::Sphere({-1, 0, 0}, 0.5f), ShapeDef::Sphere({1, 0, 0}, 0.5f),
                               ShapeDef::Sphere({0, 0, 30}, 0.5f)},
                    .userId = 3});
  std::array<OverlapResult, 8> out;
  ASSERT_EQ(world.OverlapSphere({0, 0, 0}, 1, kAllLayers, out), 2u);
  EXPECT_NE(out[0].shape, out[1].shape);
}

TEST_F(PhysicsWorldTest, ClosestPointLiesOnTheColliderOrIsThePointInside) {
  const BodyId box = Static({0, 0, 0}, ShapeDef::Box({}, {2, 2, 2}));
  EXPECT_NEAR(glm::length(world.ClosestPoint(box, {5, 0.5f, 0}) - Vec3(1, 0.5f, 0)), 0, 1e-5f);
  EXPECT_NEAR(glm::length(world.ClosestPoint(box, {0.2f, 0.3f, 0}) - Vec3(0.2f, 0.3f, 0)), 0, 1e-5f);
  const BodyId capsule = Static({10, 0, 0}, ShapeDef::Capsule({}, 0.5f, 2));
  EXPECT_NEAR(glm::length(world.ClosestPoint(capsule, {10, 5, 0}) - Vec3(10, 1, 0)), 0, 1e-5f);
}

}  // namespace
}  // namespace dovra
