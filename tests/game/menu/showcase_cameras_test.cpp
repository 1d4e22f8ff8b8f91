/*
 * Tests three components that move objects: one orbits a camera about a target, one spins an
 * object and one turns an object toward a target. They are stepped at 60 frames a second and
 * judged by the resulting transform or by the component's own angles. In the orbit camera, yaw and
 * pitch are the goals set by input, and currentYaw and currentPitch follow them over several
 * frames.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/input.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/game_types.h"
#include "game/menu/auto_direction.h"
#include "game/menu/camera_orbit.h"
#include "game/menu/object_rotator.h"

namespace dovra {
namespace {

constexpr double kDt = 1.0 / 60.0;

RuntimeDef Def() {
  RuntimeDef def;
  def.registerTypes = RegisterGameTypes;
  return def;
}

struct OrbitScene {
  Runtime rt{Def()};
  GameObject* target = rt.CreateObject("Target");
  CameraOrbit* orbit = nullptr;

  // The camera's starting angles become the first goals, by default pitch 10 and yaw 0, so they
  // are set before the component is added. The target has to be assigned before the first frame,
  // or the component switches itself off.
  explicit OrbitScene(Vec3 cameraEuler = {10, 0, 0}) {
    GameObject* cam = rt.CreateObject("Camera");
    cam->transform().SetEulerAngles(cameraEuler);
    orbit = cam->AddComponent<CameraOrbit>();
    orbit->target = target;
    rt.Frame(kDt);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) rt.Frame(kDt);
  }
  Input& input() { return rt.Get<Input>(); }
};

TEST(CameraOrbit, StandsAtItsDistanceBehindTheTargetLookingAtIt) {
  OrbitScene s;
  // The target moves after the camera has started, so the distance of 5 must hold from where the
  // target is now.
  s.target->transform().SetPosition({1, 2, 3});
  s.Frames(5);
  Transform& cam = s.orbit->transform();
  EXPECT_NEAR(glm::length(cam.position() - Vec3(1, 2, 3)), 5.0f, 1e-3f);
  const Vec3 forward = cam.rotation() * kForward;
  // Both vectors have length 1, so the dot product is the cosine of the angle between them; 0.999
  // allows about 2.6 degrees.
  EXPECT_GT(glm::dot(forward, glm::normalize(Vec3(1, 2, 3) - cam.position())), 0.999f);
}

TEST(CameraOrbit, TurnsByItselfOnlyAfterHalfASecondAndNotWhileTwoFingersAreDown) {
  OrbitScene s;
  // With the constructor's frame this makes 21 frames, 0.35 s, short of the half second. The 15
  // below bring it to 36 frames, 0.6 s.
  s.Frames(20);
  EXPECT_FALSE(s.orbit->autoRotate);
  EXPECT_FLOAT_EQ(s.orbit->yaw, 0.0f);
  s.Frames(15);
  EXPECT_TRUE(s.orbit->autoRotate);
  const float turning = s.orbit->yaw;
  EXPECT_GT(turning, 0.0f);

  s.input().PushPointer(0, PointerPhase::Down, 600, 300);
  s.input().PushPointer(1, PointerPhase::Down, 700, 300);
  s.Frames(1);
  // Pointer 0 moves as in a one-finger drag, but with a second finger down neither the drag nor
  // the automatic turn may change the goals.
  for (int i = 0; i < 10; ++i) {
    s.input().PushPointer(0, PointerPhase::Drag, 600 + 10.0f * i, 300 + 5.0f * i);
    s.Frames(1);
  }
  EXPECT_FLOAT_EQ(s.orbit->yaw, turning);
  EXPECT_FLOAT_EQ(s.orbit->pitch, 10.0f);
}

TEST(CameraOrbit, AOneFingerDragTurnsItAndUpwardDragsStopAtTheTopAngle) {
  OrbitScene s;
  s.input().PushPointer(0, PointerPhase::Down, 600, 300);
  s.Frames(1);
  s.input().PushPointer(0, PointerPhase::Drag, 610, 300);
  s.Frames(1);
  // 10 pixels give 10 * 5 * 0.02 = 1 degree.
  EXPECT_NEAR(s.orbit->yaw, 10 * 5 * 0.02f, 1e-4f);
  for (int i = 1; i <= 20; ++i) {
    s.input().PushPointer(0, PointerPhase::Drag, 610, 300 - 100.0f * i);  // finger moves down: pitch up
    s.Frames(1);
  }
  EXPECT_FLOAT_EQ(s.orbit->pitch, 80.0f);
  // The goal stops at the limit at once; the followed angle gets another second to settle on it.
  s.Frames(60);
  EXPECT_NEAR(s.orbit->currentPitch, 80.0f, 0.01f);
}

TEST(CameraOrbit, FollowsATurnFrom350To10DegreesTheShortWay) {
  OrbitScene s({0, 350, 0});
  EXPECT_NEAR(s.orbit->currentYaw, 350.0f, 1e-3f);
  // Stays above 350 on purpose: the followed angle is expected to climb to 370 and not wrap to 10.
  // The long way round would lower it, which the check in each step catches.
  s.orbit->yaw = 370.0f;  // 10 degrees
  float last = s.orbit->currentYaw;
  for (int i = 0; i < 30; ++i) {
    s.Frames(1);
    EXPECT_GE(s.orbit->currentYaw, last - 1e-4f);  // never turns back through 180
    last = s.orbit->currentYaw;
  }
  EXPECT_NEAR(s.orbit->currentYaw, 370.0f, 0.5f);
}

TEST(CameraOrbit, WithoutATargetReportsAnErrorAndSwitchesItselfOff) {
  Runtime rt{Def()};
  std::vector<std::string> errors;
  rt.log().AddSink([&](LogLevel level, const std::string& text) {
    if (level == LogLevel::Error) errors.push_back(text);
  });
  CameraOrbit* orbit = rt.CreateObject("Camera")->AddComponent<CameraOrbit>();
  rt.Frame(kDt);
  EXPECT_EQ(errors, std::vector<std::string>{"CameraOrbit: Target not assigned."});
  EXPECT_FALSE(orbit->enabled());
}

TEST(ObjectRotator, SpinsAboutItsOwnAxisAtItsRate) {
  Runtime rt{Def()};
  GameObject* g = rt.CreateObject("Model");
  g->transform().SetEulerAngles({0, 0, 90});  // the own up axis now lies along the world's x
  auto* r = g->AddComponent<ObjectRotator>();
  r->rotationSpeed = 90.0f;
  for (int i = 0; i < 60; ++i) rt.Frame(kDt);
  // After 1 s a quarter turn about the own y axis, which points along -x in the world.
  const Vec3 up = g->transform().rotation() * kUp;
  // A spin about the object's own up axis leaves that axis where it was, along the world's x. A
  // spin about the world's up would have carried it a quarter turn away, to z.
  EXPECT_NEAR(std::abs(up.x), 1.0f, 1e-3f);
  const float turned = AngleBetween(EulerToQuat({0, 0, 90}), g->transform().rotation());
  // One frame turns 1.5 degrees, so a tolerance of 2 lets the count be off by a single frame at
  // most.
  EXPECT_NEAR(turned, 90.0f, 2.0f);
}

TEST(AutoDirection, WithOnlyTheVerticalAxisTurnsToFaceTheTargetAndStaysUpright) {
  Runtime rt{Def()};
  GameObject* target = rt.CreateObject("Target");
  target->transform().SetPosition({10, 8, 0});  // to the right and above
  GameObject* g = rt.CreateObject("Turret");
  auto* a = g->AddComponent<AutoDirection>();
  a->target = target;
  // Five seconds let the turn finish. The straight line to the target rises by 8 over 10, yet
  // forward has to end level along x.
  for (int i = 0; i < 300; ++i) rt.Frame(kDt);
  const Vec3 forward = g->transform().rotation() * kForward;
  const Vec3 up = g->transform().rotation() * kUp;
  EXPECT_NEAR(forward.x, 1.0f, 1e-3f);
  EXPECT_NEAR(forward.y, 0.0f, 1e-3f);
  EXPECT_NEAR(up.y, 1.0f, 1e-3f);
}

TEST(AutoDirection, StandsStillWithoutATargetOrOnTopOfIt) {
  Runtime rt{Def()};
  GameObject* g = rt.CreateObject("Turret");
  g->transform().SetEulerAngles({0, 30, 0});
  auto* a = g->AddComponent<AutoDirection>();
  rt.Frame(kDt);
  GameObject* target = rt.CreateObject("Target");
  // About 0.014 units away, which counts as standing on the target. If this direction were
  // followed, the heading would leave 30 degrees for 45.
  target->transform().SetPosition({0.01f, 0, 0.01f});
  a->target = target;
  for (int i = 0; i < 10; ++i) rt.Frame(kDt);
  EXPECT_NEAR(g->transform().eulerAngles().y, 30.0f, 1e-3f);
}

}  // namespace
}  // namespace dovra
