// The two sibling camera rigs placed in scenes: CameraRotator (free tilt, slider field of view)
// and CameraTouchMove (panning a target inside a rectangle).
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/camera.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/drone/camera_rotator.h"
#include "game/drone/camera_touch_move.h"
#include "game/game_types.h"

namespace dovra {
namespace {

RuntimeDef Def() {
  RuntimeDef def;
  def.registerTypes = RegisterGameTypes;
  return def;
}

// Rounds to the nearest frame count so that floating point error in the division can't drop a
// frame.
void RunFor(Runtime& rt, double seconds, double dt = 0.02) {
  for (int i = 0; i < static_cast<int>(std::lround(seconds / dt)); ++i) rt.Frame(dt);
}

// Position and delta are given separately because the two rigs differ: CameraRotator turns by the
// delta, while CameraTouchMove works from positions and pans even with a zero delta.
PointerEventData Event(int id, Vec2 position, Vec2 delta = Vec2(0.0f)) {
  PointerEventData e;
  e.pointerId = id;
  e.position = position;
  e.delta = delta;
  return e;
}

TEST(CameraRotator, TurnsByTheEventDeltaWithoutLimitsAndDrifts) {
  Runtime rt(Def());
  GameObject* pivot = rt.CreateObject("Pivot");
  pivot->transform().SetEulerAngles(Vec3(-30.0f, 10.0f, 0.0f));
  Camera* cam = rt.CreateObject("Cam")->AddComponent<Camera>();
  Slider* slider = rt.CreateObject("Slider")->AddComponent<Slider>();
  slider->minValue = 20.0f;
  slider->maxValue = 100.0f;
  Text* label = rt.CreateObject("Label")->AddComponent<Text>();
  auto* r = rt.CreateObject("Rotator")->AddComponent<CameraRotator>();
  r->cameraPivot = pivot;
  r->Camera_ = cam;
  r->slider = slider;
  r->SensitivityText = label;
  // Without drift, any change of heading in the drag checks can only come from a drag.
  r->autoRotateSpeed = 0.0f;
  rt.Frame(0.02);  // Start
  EXPECT_FLOAT_EQ(r->rotationSpeed, 0.14f);
  EXPECT_NEAR(r->currentXRotation, -30.0f, 1e-3);  // 330 read as -30
  EXPECT_FLOAT_EQ(slider->value, 80.0f);

  r->OnPointerDown(Event(0, {600, 300}));
  // The position moves 300 px but the delta says 1000. The expected turn of 1000 x 0.14 = 140
  // degrees shows that the delta is what counts.
  r->OnDrag(Event(0, {600, 0}, {0, -1000}));
  EXPECT_NEAR(r->currentXRotation, -30.0f + 140.0f, 1e-3);  // no tilt limit
  // If this finger were accepted, 500 x 0.14 would add 70 degrees to the heading.
  r->OnDrag(Event(5, {0, 0}, {500, 0}));  // another finger
  EXPECT_NEAR(r->currentYRotation, 10.0f, 1e-3);
  r->OnPointerUp(Event(0, {600, 0}));
  EXPECT_FALSE(r->isDragging);

  r->autoRotateSpeed = 20.0f;
  // 20 degrees per second for half a second takes the heading from 10 to 20.
  RunFor(rt, 0.5);
  EXPECT_NEAR(r->currentYRotation, 20.0f, 1e-2);

  slider->SetValue(45.5f);
  // Called directly because no listener is attached to the slider. It copies the value to the
  // camera and writes it with two decimals.
  r->Sensitivity();
  EXPECT_FLOAT_EQ(cam->fieldOfView, 45.5f);
  EXPECT_EQ(label->text, "45.50");
}

struct PanScene {
  PanScene() : rt(Def()) {
    target = rt.CreateObject("CameraTarget");
    move = rt.CreateObject("Mover")->AddComponent<CameraTouchMove>();
    move->cameraTarget = target;
    // The rectangle lies in x and z; both y bounds are zero.
    move->minBoundary = Vec3(-20.0f, 0.0f, -20.0f);
    move->maxBoundary = Vec3(20.0f, 0.0f, 20.0f);
    move->autoRotateSpeed = 0.0f;
    rt.Frame(0.02);  // Start
  }
  Runtime rt;
  GameObject* target = nullptr;
  CameraTouchMove* move = nullptr;
};

TEST(CameraTouchMove, StartMakesABoundaryTargetAndSetsTheSpeed) {
  PanScene s;
  ASSERT_TRUE(s.move->boundaryTarget);
  EXPECT_EQ(s.move->boundaryTarget->name, "BoundaryTarget");
  EXPECT_FLOAT_EQ(s.move->moveSpeed, 0.5f);
}

TEST(CameraTouchMove, PansAcrossTheFlattenedViewInsideTheRectangle) {
  PanScene s;
  s.move->OnPointerDown(Event(0, {600, 300}));
  // moveSpeed is 0.5 units per pixel, so 10 px make 5 units. With this view a sideways drag
  // changes z and a vertical one changes x.
  s.move->OnDrag(Event(0, {610, 300}));  // right 10 px: back along the view, 5 units
  EXPECT_NEAR(s.move->targetPosition.z, -5.0f, 1e-4);
  EXPECT_NEAR(s.move->targetPosition.x, 0.0f, 1e-4);
  s.move->OnDrag(Event(0, {610, 400}));  // up 100 px: 50 units to the right, clamped at 20
  EXPECT_NEAR(s.move->targetPosition.x, 20.0f, 1e-4);
  // targetPosition changes at once, while the target object eases toward it and needs time to
  // arrive.
  RunFor(s.rt, 2.0);
  EXPECT_NEAR(s.target->transform().position().x, 20.0f, 1e-2);
  EXPECT_NEAR(s.target->transform().position().z, -5.0f, 1e-2);
}

TEST(CameraTouchMove, ASecondFingerStopsThePanAndTheOneLeftTakesItOver) {
  PanScene s;
  s.move->OnPointerDown(Event(0, {600, 300}));
  s.move->OnPointerDown(Event(1, {200, 300}));
  EXPECT_FALSE(s.move->isDragging);
  EXPECT_EQ(s.move->panelTouchCount, 2);
  // While two fingers are down no drag pans; otherwise these 100 px would have moved the target by
  // 50 units.
  s.move->OnDrag(Event(0, {700, 300}));
  EXPECT_NEAR(s.move->targetPosition.z, 0.0f, 1e-4);
  s.move->OnPointerUp(Event(0, {700, 300}));
  // The first drag of the remaining finger only records where it is. Measuring from the lifted
  // finger's position would make the view jump.
  s.move->OnDrag(Event(1, {200, 300}));  // adopted, from where it is now
  EXPECT_TRUE(s.move->isDragging);
  EXPECT_EQ(s.move->activePointerId, 1);
  // 10 px from the adopted position give 5 units again.
  s.move->OnDrag(Event(1, {210, 300}));
  EXPECT_NEAR(s.move->targetPosition.z, -5.0f, 1e-4);
  s.move->OnPointerUp(Event(1, {210, 300}));
  EXPECT_FALSE(s.move->isDragging);
  EXPECT_EQ(s.move->panelTouchCount, 0);
  // -1 stands for no active finger, so the next press can start a new pan.
  EXPECT_EQ(s.move->activePointerId, -1);
}

}  // namespace
}  // namespace dovra
