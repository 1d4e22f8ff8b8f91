#include "game/heli/heli_controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/scene_physics.h"
#include "engine/physics/sphere_collider.h"
#include "tests/game/heli/heli_test_support.h"

namespace dovra {
namespace {

using testing::AddGround;
using testing::Frames;
using testing::HeliRuntimeDef;
using testing::PlayerHeli;
using testing::Seconds;

constexpr float kG = 9.81f;
constexpr float kDt = 0.02f;
constexpr float kK = Vr_Heli_Controller::kSpeedFactor;

struct FlightScene {
  Runtime rt{HeliRuntimeDef()};
  PlayerHeli heli;
  explicit FlightScene(Vec3 at = Vec3(0.0f, 1.6f, 0.0f)) : heli((AddGround(rt), rt), "PlayerHeli", at, 8) {}
  Vr_Heli_Controller& c() { return *heli.ctrl; }
  Input& in() { return rt.Get<Input>(); }
  void Hold(const char* key) { in().PushKey(key, true); }
  void Let(const char* key) { in().PushKey(key, false); }
  float Y() { return heli.root->transform().position().y; }
  Vec3 V() { return heli.rb->velocity(); }
};

TEST(HeliFlight, EngineSpoolsUpByThresholdTimesTenPerStepToItsCap) {
  FlightScene s;
  const float perStep = s.c().Threshold * 10.0f;
  for (int step = 1; step <= 120; ++step) {
    Frames(s.rt, 1);
    ASSERT_FLOAT_EQ(s.c().ElevateTorque, std::min(perStep * step, s.c().MaxElevateTorque)) << "step " << step;
  }
  // Full level after MaxElevateTorque / (Threshold × 10) steps: 2 s with the defaults.
  EXPECT_EQ(std::lround(s.c().MaxElevateTorque / perStep) * kDt, 2.0f);
}

TEST(HeliFlight, IgnitionOffCutsTheLevelTo50ThenSpoolsDown) {
  FlightScene s;
  Seconds(s.rt, 3.0);
  s.Hold("E");
  Frames(s.rt, 1);  // the key toggles the ignition in this frame's Update
  s.Let("E");
  EXPECT_FALSE(s.c().Iginition);
  const float perStep = s.c().Threshold * 10.0f;
  for (int step = 1; step <= 12; ++step) {
    Frames(s.rt, 1);
    EXPECT_FLOAT_EQ(s.c().ElevateTorque, std::max(50.0f - perStep * step, 0.0f)) << "step " << step;
  }
}

TEST(HeliFlight, ClimbsOnlyOnceTheEngineLevelIsAbove60) {
  FlightScene s;
  s.Hold("G");
  // The level after n steps is n × Threshold × 10; a step's thrust uses the level of the step
  // before, so the first lifting step is the one after the level first exceeds 60 (65).
  const int stepsToExceed60 = static_cast<int>(std::floor(60.0f / (s.c().Threshold * 10.0f))) + 1;
  const int firstLiftingStep = stepsToExceed60 + 1;
  const float restingY = s.Y();
  Frames(s.rt, firstLiftingStep - 1);
  EXPECT_LT(s.V().y, 0.1f);  // resting on its wheels
  EXPECT_NEAR(s.Y(), restingY, 0.01f);
  const float before = s.V().y;
  Frames(s.rt, 1);
  EXPECT_NEAR(s.V().y - before, (65.0f - kG) * kDt, 0.1f);
}

TEST(HeliFlight, ClimbRateSettlesWhereDragBalancesTheEngine) {
  FlightScene s;
  s.Hold("G");
  Seconds(s.rt, 4.0);
  ASSERT_FALSE(s.c().IsGrounded);
  // v = Drag × v + (ElevateTorque − g) × dt  →  v = (ElevateTorque − g) × dt / (1 − Drag).
  const float expected = (s.c().MaxElevateTorque - kG) * kDt / (1.0f - s.c().Drag);
  EXPECT_NEAR(s.V().y, expected, 0.01f);
  EXPECT_FALSE(s.c().grip);
  EXPECT_FLOAT_EQ(s.heli.rb->mass, s.c().DynamicMass);
}

TEST(HeliFlight, SpeedCapsScaleTheWholeVelocityAndTheTurnRate) {
  struct Case {
    Vec3 velocity, angular;
    bool speedCapped, turnCapped;
  };
  const std::vector<Case> cases = {
      {{100.0f, 50.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, true, false},   // 361 > 300 speed units
      {{10.0f, 50.0f, 20.0f}, {0.0f, 40.0f, 0.0f}, false, true},  // 80.8 < 300; 144.5 > 100
      {{0.0f, -3.0f, 83.0f}, {3.0f, 0.0f, 4.0f}, false, false},   // 299.9; 18.1
  };
  for (const Case& k : cases) {
    FlightScene s(Vec3(0.0f, 50.0f, 0.0f));
    Frames(s.rt, 1);
    s.heli.rb->SetVelocity(k.velocity);
    s.heli.rb->SetAngularVelocity(k.angular);
    s.c().HeliSpeed();
    EXPECT_NEAR(s.c().CurrentSpeed, glm::length(Vec2(k.velocity.x, k.velocity.z)) * kK, 1e-3f);
    const Vec3 v = s.heli.rb->velocity();
    if (k.speedCapped) {
      EXPECT_NEAR(glm::length(v), s.c().TopSpeed / kK, 1e-3f);
      EXPECT_NEAR(glm::dot(glm::normalize(v), glm::normalize(k.velocity)), 1.0f, 1e-5f);  // vertical part scaled too
    } else {
      EXPECT_NEAR(glm::length(v - k.velocity), 0.0f, 1e-4f);
    }
    const Vec3 w = s.heli.rb->angularVelocity();
    EXPECT_NEAR(glm::length(w), k.turnCapped ? s.c().MaxRotateSpeed / kK : glm::length(k.angular), 1e-3f);
  }
}

TEST(HeliFlight, SideStickTurnsAtRotateSpeedTimesUpLerpMulPerStep) {
  FlightScene s;
  s.Hold("G");
  Seconds(s.rt, 2.0);
  ASSERT_FALSE(s.c().IsGrounded);
  s.Let("G");
  const float yaw0 = s.c().UpLerp * s.c().RotateSpeed;
  s.in().HoldAxis("Horizontal", 1.0f);
  const int steps = 50;
  Frames(s.rt, steps);
  const float expectedYaw = yaw0 + s.c().RotateSpeed * s.c().UpLerpMul * steps;  // 60°/s with the defaults
  EXPECT_NEAR(s.c().UpLerp, s.c().UpLerpMul * steps, 1e-4f);
  EXPECT_NEAR(DeltaAngle(s.heli.root->transform().eulerAngles().y, expectedYaw), 0.0f, 0.05f);
  // Banked into the turn: the roll input fell by SideLerpMul per second, capped at -1.
  EXPECT_NEAR(s.c().SideLerp, std::max(-1.0f, -s.c().SideLerpMul * kDt * steps), 1e-4f);
}

TEST(HeliFlight, ForwardStickPitchesByMaxForwardAngleAndCapsTheHorizontalSpeed) {
  FlightScene s;
  s.Hold("G");
  Seconds(s.rt, 2.0);
  s.in().HoldAxis("Vertical", 1.0f);
  Seconds(s.rt, 1.0);
  // FowardLerp rises FowardLerpMul per second until it passes 1.
  EXPECT_GE(s.c().FowardLerp, 1.0f);
  EXPECT_NEAR(WrapAngle180(s.heli.root->transform().eulerAngles().x), s.c().MaxForwardAngle * s.c().FowardLerp, 0.05f);
  // Above speed 10 the forward acceleration falls by AccelMul per step until it is at most 10.5.
  Seconds(s.rt, 9.0);
  EXPECT_LE(s.c().AccelrateTorque, 10.5f);
  EXPECT_GT(s.c().AccelrateTorque, 10.5f - s.c().AccelMul - 1e-4f);
  // The speed never passes the cap by more than one step of that acceleration.
  const Vec3 v = s.V();
  EXPECT_LE(glm::length(Vec2(v.x, v.z)) * kK, s.c().TopSpeed + 10.5f * kDt * kK + 1e-3f);
  EXPECT_GT(s.c().CurrentSpeed, 10.0f);
  // Centring the stick restores the full acceleration, less this step's decrease (still fast).
  s.in().HoldAxis("Vertical", 0.0f);
  Frames(s.rt, 1);
  EXPECT_FLOAT_EQ(s.c().AccelrateTorque, s.c().OverallBodyTorque - s.c().AccelMul);
}

TEST(HeliFlight, StrafeWaitsUntilTheRollInputHasSettled) {
  FlightScene s;
  s.Hold("G");
  Seconds(s.rt, 2.0);
  s.in().HoldAxis("Horizontal", 1.0f);
  Frames(s.rt, 10);
  s.in().HoldAxis("Horizontal", 0.0f);
  ASSERT_GE(std::abs(s.c().SideLerp), 0.05f);
  s.Hold("V");
  Frames(s.rt, 1);
  EXPECT_FALSE(s.c().Strafe);
  Seconds(s.rt, 1.0);  // centred stick: SideLerp returns by SideLerpMul per second
  EXPECT_LT(std::abs(s.c().SideLerp), 0.05f);
  EXPECT_TRUE(s.c().Strafe);
  s.Let("V");
  Frames(s.rt, 1);
  EXPECT_FALSE(s.c().Strafe);
}

TEST(HeliFlight, Physics1SetsTheAttitudeStraightFromTheSticks) {
  FlightScene s;
  s.c().physics_type = Vr_PhysicsType::Physics1;
  s.Hold("G");
  Seconds(s.rt, 2.0);
  s.in().HoldAxis("Vertical", 0.5f);
  s.in().HoldAxis("Horizontal", -1.0f);
  Frames(s.rt, 10);
  const Vec3 e = s.heli.root->transform().eulerAngles();
  EXPECT_NEAR(WrapAngle180(e.x), s.c().MaxForwardAngle * 0.5f, 0.01f);
  EXPECT_NEAR(WrapAngle180(e.z), s.c().MaxSideAngle, 0.01f);  // −MaxSideAngle × Horizontal
  EXPECT_NEAR(s.c().UpLerp, -s.c().UpLerpMul * 10, 1e-5f);
  EXPECT_NEAR(WrapAngle180(e.y), s.c().RotateSpeed * s.c().UpLerp, 0.01f);
}

TEST(HeliFlight, AfterStrafingTheSidewaysVelocityIsDampedByADecayingFactor) {
  FlightScene s;
  s.Hold("G");
  Seconds(s.rt, 2.0);
  s.Hold("V");
  s.in().HoldAxis("Horizontal", 1.0f);
  Frames(s.rt, 30);
  ASSERT_TRUE(s.c().Strafe);
  EXPECT_FLOAT_EQ(s.c().Strafemulitiplier, 1.0f);
  const float sideways = glm::dot(s.V(), s.heli.root->transform().right());
  EXPECT_GT(sideways, 5.0f) << "strafing pushes sideways at StrafeTorque";
  s.Let("V");
  s.in().HoldAxis("Horizontal", 0.0f);
  Frames(s.rt, 50);
  EXPECT_FALSE(s.c().Strafe);
  // Once per step: minus StrafeThreshold × dt, then the sideways velocity is multiplied by it.
  // The release reaches Strafe in the frame's Update, after that frame's fixed step: 49 steps.
  EXPECT_NEAR(s.c().Strafemulitiplier, 1.0f - 49 * s.c().StrafeThreshold * kDt, 1e-5f);
}

TEST(HeliFlight, AboveMaxHeightTheBodyIsPutBackEveryStep) {
  FlightScene s;
  s.c().MaxHeight = 20.0f;
  s.Hold("G");
  float highest = 0.0f;
  for (int i = 0; i < 300; ++i) {
    Frames(s.rt, 1);
    highest = std::max(highest, s.Y());
  }
  // Back at MaxHeight before each step; one step of climbing (at most 20 m/s) may follow it.
  EXPECT_LE(highest, 20.0f + 20.0f * kDt);
  EXPECT_GT(highest, 19.0f);
  EXPECT_LE(s.c().HeightAboveGround, s.c().MaxHeight);
}

TEST(HeliFlight, WheelProbesSenseTheGroundAndSetTheMass) {
  FlightScene s;
  Frames(s.rt, 2);
  EXPECT_TRUE(s.heli.wheels[0]->isGrounded);
  EXPECT_TRUE(s.c().IsGrounded);
  EXPECT_TRUE(s.c().grip);
  EXPECT_FLOAT_EQ(s.heli.rb->mass, s.c().StaticMass);
  s.Hold("G");
  Seconds(s.rt, 1.0);
  EXPECT_FALSE(s.heli.wheels[0]->isGrounded);
  EXPECT_FALSE(s.heli.wheels[1]->isGrounded);
  EXPECT_FALSE(s.c().IsGrounded);
  EXPECT_FLOAT_EQ(s.heli.rb->mass, s.c().DynamicMass);
  // Each probe keeps a solid wheel of WheelSize at its offset on the body.
  ASSERT_TRUE(s.heli.wheels[0]->_SphereWheelCollider);
  EXPECT_FLOAT_EQ(s.heli.wheels[0]->_SphereWheelCollider->radius, 0.4f);
  EXPECT_FALSE(s.heli.wheels[0]->_SphereWheelCollider->isTrigger);
}

TEST(HeliFlight, DescendingHardLandsOnTheGroundInsteadOfFallingThrough) {
  FlightScene s;
  s.Hold("G");
  Seconds(s.rt, 2.0);
  s.Let("G");
  s.Hold("H");
  float lowest = 1e9f;
  for (int i = 0; i < 1000; ++i) {  // about 2.4 m/s down: (DescendTorque + g) × dt / (1 − Drag)
    Frames(s.rt, 1);
    lowest = std::min(lowest, s.Y());
  }
  EXPECT_TRUE(s.c().IsGrounded);
  EXPECT_GT(lowest, 1.0f);  // the wheels (1.6 m below the centre) stand on the plate
  EXPECT_NEAR(s.Y(), 1.6f, 0.2f);
}

TEST(HeliFlight, EscapeTogglesThePointerLock) {
  FlightScene s;
  Frames(s.rt, 1);
  EXPECT_EQ(s.in().cursorLockState(), CursorLockMode::Locked);
  EXPECT_FALSE(s.in().cursorVisible());
  s.Hold("Escape");
  Frames(s.rt, 1);
  EXPECT_EQ(s.in().cursorLockState(), CursorLockMode::None);
  EXPECT_TRUE(s.in().cursorVisible());
}

}  // namespace
}  // namespace dovra
